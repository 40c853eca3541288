#pragma once

#include <cstdint>

// The waits of the server client, in one place so that tests and benchmarks can shorten them (the
// same shape as the box link's BoxLinkTiming). Production values are the defaults. Change them only
// while no command runs.
namespace NivexClient {

struct ServerClientTiming {
  // The hand-written download (RawPostDownload): the connect time-out, writing the request and reading
  // the response header, and each wait for bytes of the status block and the file.
  int RawConnectMs = 20000;
  int RawHeaderMs = 20000;
  int RawBodyMs = 12000;
  // What each of the envelope's two pauses between its random draws does, given the drawn 0 to 254 ms:
  // by default it sleeps that long; null skips the pauses (tests and benchmarks), and a test may record
  // them.
  void (*EnvelopePause)(unsigned ms) = &SleepForEnvelope;
  // The most answer bytes a command keeps in memory or writes to a file (a file announced larger is not
  // begun), and the longest a whole command may take however steadily its bytes flow (an error page is
  // read and dropped, so only this ends one without end): far above any answer or file the server
  // sends, so that a server that streams or trickles without end can neither fill the memory or the
  // disk nor hold the window for ever. 0: no bound. Tests lower them.
  uint64_t MaxAnswerBytes = uint64_t{256} << 20;
  int AnswerDeadlineMs = 15 * 60 * 1000;

  static void SleepForEnvelope(unsigned ms);
};

ServerClientTiming& Timing();

}  // namespace NivexClient
