#pragma once

#include <cstdint>
#include <string>

#include "serverclient/MemoryStream.h"
#include "serverclient/stProgress.h"

// The hand-written HTTP/1.0 download of GETFILE into a named file: a multipart POST with a fixed
// boundary over a plain TCP connection, an answer of the server's own form (response header, a status
// block "1...CRLF<size>||CRLF", then the file's bytes until the server closes), the bytes streamed
// into the target file.
namespace NivexClient {

// Result codes of RawPostDownload.
inline constexpr int RawDownloadOk = 0;
inline constexpr int RawDownloadMissingArgument = 1;  // no request stream or no progress record
inline constexpr int RawDownloadReadFailed = 3;       // reading (or storing) the file's bytes failed
inline constexpr int RawDownloadRefused = 4;          // the status block begins with "0"
inline constexpr int RawDownloadCreateFailed = 5;     // the target file cannot be created
inline constexpr int RawDownloadConnectFailed = 6;    // no connection, or a failure no other code names
inline constexpr int RawDownloadProtocolFailed = 7;   // writing the request, or the header or status block
inline constexpr int RawDownloadSizeMismatch = 8;     // size on disk differs from the announced one, or 0

// "--------022014161244160".
std::string MultipartBoundary();

// The multipart body of the download's POST for a request stream: the form's prefix (the one part
// "data", file name "file"), the stream's bytes and the trailer.
std::string RawDownloadBody(const MemoryStream& request);
// The whole POST as RawPostDownload writes it: the header (target "/" + path, Host line hostHeader,
// Content-Length of the body) and RawDownloadBody(request).
std::string RawDownloadRequest(const std::string& path, const std::string& hostHeader,
                               const MemoryStream& request);

// Posts request to host:port at "/" + path (the Host line is ServerEndpoint.HostHeader) and stores the
// answer's file bytes as targetFile. The bytes go to a new temporary file beside the target (the
// target name plus ".part" and a random suffix) that is renamed to targetFile only when the result is
// 0; on every other result the temporary file is removed and an existing targetFile is left as it
// was. Reading stops as soon as more bytes than the announced size have arrived (result 8 at once); an
// announced size above Timing().MaxAnswerBytes is refused before the file is made (result 3). The
// time-outs are those of Timing() (ServerClientTiming.h), and the whole call ends at its
// AnswerDeadlineMs, and as soon as the commands are stopped (CommandStop.h): while connecting result 6,
// while sending or reading the header and status block 7, while reading the file 3. progress->Sender holds
// the connection during the transfer and is null again afterwards. The connection is closed on every path.
int RawPostDownload(const std::string& host, int port, const std::string& path, const std::string& targetFile,
                    const MemoryStream* request, stProgress* progress);

// Reads the answer's response header (everything before the first empty line) and status block
// (everything before "||" CRLF): 0 the file follows and size holds its announced byte count, 4 the
// server refused (the block begins with "0"), 7 the header lacks "HTTP/1.1 200 OK" or the block is
// empty, does not begin with "1", has no CRLF or no decimal size after it.
int ParseDownloadAnswerHead(const std::string& header, const std::string& statusBlock, int32_t& size);

// The size of an existing file: 0 ok, 1 it cannot be opened for reading, 100 its size cannot be
// read. size is 0 unless the result is 0.
int GetFileSize64(const std::string& fileName, int64_t& size);

}  // namespace NivexClient
