/*
 * Feeds request bytes to the update server's HTTP parser and form parser directly, without a
 * socket. Bytes enter through Feed, which returns NeedMore until the request is complete or
 * refused; after that the tests read either the request or the error text. For a complete request,
 * the Content-Type header and the body go on to the form parser, which finds the boundary in the
 * one and the parts in the other. The parser keeps state between Feed calls, so each case starts
 * with a new one.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "devtools/update-server/HttpRequest.h"
#include "devtools/update-server/MultipartFormParser.h"
#include "devtools/update-server/UpdateServer.h"

using boxtool::updateserver::FormPart;
using boxtool::updateserver::HttpRequestParser;
using boxtool::updateserver::MultipartFormParser;
using boxtool::updateserver::UpdateServer;

namespace {

// A body with bytes that look like HTTP and multipart syntax: CR, LF, "--", NUL, 0xFF.
const std::string kBinary("\x00\xff\r\n--\r\n\r\n-----x\r\n", 18);

}  // namespace

TEST(HttpRequestParser, ReadsBothRoadsWholeOrByteByByte) {
  for (const std::string& wire :
       {servertest::FileRoadRequest(kBinary), servertest::ClientRoadRequest(kBinary)}) {
    // One piece, single bytes, then sevens: small steps split CR LF pairs, header names and the
    // boundary across calls, so a parser that forgets a half-read token fails here.
    for (size_t step : {wire.size(), size_t{1}, size_t{7}}) {
      HttpRequestParser p;
      HttpRequestParser::Status s = HttpRequestParser::NeedMore;
      for (size_t i = 0; i < wire.size(); i += step) {
        // Checked before each further piece: the request must not count as complete or refused
        // while bytes of it are still to come.
        ASSERT_EQ(s, HttpRequestParser::NeedMore);
        s = p.Feed(wire.data() + i, std::min(step, wire.size() - i));
      }
      ASSERT_EQ(s, HttpRequestParser::Complete) << p.Error();
      EXPECT_EQ(p.Request().Method, "POST");
      EXPECT_EQ(p.Request().Target, "//support/api_support.php");
      ASSERT_NE(p.Request().Header("content-type"), nullptr);
      FormPart part;
      ASSERT_EQ(
          MultipartFormParser::FindPart(*p.Request().Header("content-type"), p.Request().Body, "data", part),
          MultipartFormParser::Ok);
      // The payload holds a NUL, blank lines and runs of dashes, so this fails if the body is
      // handled as a C string or cut at a dash line that is not the boundary.
      EXPECT_EQ(part.Data, kBinary);
      EXPECT_EQ(part.FileName, "file");
    }
  }
}

TEST(HttpRequestParser, FileRoadFormCarriesTheFixedBoundary) {
  const std::string wire = servertest::FileRoadRequest("x");
  HttpRequestParser p;
  ASSERT_EQ(p.Feed(wire.data(), wire.size()), HttpRequestParser::Complete);
  std::string boundary;
  ASSERT_EQ(MultipartFormParser::BoundaryOf(*p.Request().Header("content-type"), boundary),
            MultipartFormParser::Ok);
  // Ties the request builder of the tests to the server's constant; if only one of them changes,
  // this fails.
  EXPECT_EQ(boundary, UpdateServer::kFileRoadBoundary);
  EXPECT_EQ(p.Request().Version, "HTTP/1.0");
}

TEST(HttpRequestParser, AsksForContinueOnlyWhenTheClientExpectsIt) {
  HttpRequestParser p;
  const std::string head = "POST / HTTP/1.1\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n";
  // The blank line ends the head, but Content-Length announces 3 bytes and none has come, so the
  // parser still waits. It has to report the expectation at this point, before the body.
  EXPECT_EQ(p.Feed(head.data(), head.size()), HttpRequestParser::NeedMore);
  EXPECT_TRUE(p.ExpectsContinue());
  EXPECT_EQ(p.Feed("abcdef", 6), HttpRequestParser::Complete);
  EXPECT_EQ(p.Request().Body, "abc");  // bytes beyond Content-Length are not part of it
}

struct BadRequestCase {
  const char* Name;
  // A std::string because one case is put together at run time, with 20,000 filler characters.
  std::string Wire;
  HttpRequestParser::Status Expected;
};

// GoogleTest finds this overload through the parameter's type and prints the short name for a
// failed case instead of the raw bytes.
void PrintTo(const BadRequestCase& c, std::ostream* os) {
  *os << c.Name;
}

class DamagedHttpRequest : public testing::TestWithParam<BadRequestCase> {};

TEST_P(DamagedHttpRequest, IsRefusedWithAReason) {
  HttpRequestParser p;
  const auto& c = GetParam();
  // The whole input goes in with one call, so the refusal must come from these bytes alone,
  // without waiting for more.
  EXPECT_EQ(p.Feed(c.Wire.data(), c.Wire.size()), c.Expected);
  EXPECT_FALSE(p.Error().empty());
  EXPECT_EQ(p.Feed("x", 1), c.Expected);  // stays refused
}

// Each input aims at one defect: the bad version and the relative target, for example, carry a
// valid zero length, so nothing else is missing. HugeBody must be refused on its announced length,
// as no body byte follows. EndlessHeader never ends its line, so the parser has to stop at a size
// limit instead of returning NeedMore. The case names become part of the test names, where
// GoogleTest wants them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHttpRequest,
    testing::Values(
        BadRequestCase{"NoTarget", "POST\r\n\r\n", HttpRequestParser::Bad},
        BadRequestCase{"Version", "POST / HTTP/2\r\nContent-Length: 0\r\n\r\n", HttpRequestParser::Bad},
        BadRequestCase{"RelativeTarget", "POST x HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
                       HttpRequestParser::Bad},
        BadRequestCase{"HeaderWithoutColon", "POST / HTTP/1.1\r\nbroken\r\n\r\n", HttpRequestParser::Bad},
        BadRequestCase{"PostWithoutLength", "POST / HTTP/1.1\r\nHost: x\r\n\r\n", HttpRequestParser::Bad},
        BadRequestCase{"Chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                       HttpRequestParser::Bad},
        BadRequestCase{"NegativeLength", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
                       HttpRequestParser::Bad},
        BadRequestCase{"HugeBody", "POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n",
                       HttpRequestParser::TooLarge},
        BadRequestCase{"EndlessHeader", "GET / HTTP/1.1\r\nX: " + std::string(20000, 'a'),
                       HttpRequestParser::TooLarge}),
    [](const testing::TestParamInfo<BadRequestCase>& i) { return std::string(i.param.Name); });

TEST(MultipartFormParser, FindsTheNamedPartAmongOthers) {
  // The boundary is quoted here and bare in the next test; both spellings must give b1.
  const std::string type = "multipart/form-data; boundary=\"b1\"";
  const std::string body =
      "preamble\r\n--b1\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nzzz\r\n"
      "--b1\r\ncontent-disposition: form-data; name=data; filename=\"file\"\r\nContent-Type: x\r\n\r\n"
      "payload\r\n--b1--\r\n";
  FormPart part;
  ASSERT_EQ(MultipartFormParser::FindPart(type, body, "data", part), MultipartFormParser::Ok);
  // The CR LF before a delimiter belongs to the delimiter, so the data ends at the last letter of
  // payload.
  EXPECT_EQ(part.Data, "payload");
  EXPECT_EQ(part.FileName, "file");
  EXPECT_EQ(MultipartFormParser::FindPart(type, body, "missing", part), MultipartFormParser::NoSuchPart);
}

TEST(MultipartFormParser, RefusesEachKindOfDamage) {
  const std::string ok = "multipart/form-data; boundary=b1";
  // Deliberately left open: adding the closing delimiter makes it a valid body, so the first check
  // below can fail only on the content type.
  const std::string part = "--b1\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\nx";
  FormPart out;
  EXPECT_EQ(MultipartFormParser::FindPart("text/plain", part + "\r\n--b1--", "data", out),
            MultipartFormParser::NotMultipart);
  EXPECT_EQ(MultipartFormParser::FindPart("multipart/form-data", part, "data", out),
            MultipartFormParser::NotMultipart);
  EXPECT_EQ(MultipartFormParser::FindPart(ok, "", "data", out), MultipartFormParser::Malformed);
  EXPECT_EQ(MultipartFormParser::FindPart(ok, part, "data", out),
            MultipartFormParser::Malformed);  // no closing delimiter
  // The line starts with the boundary but goes on with XX, so it is not a delimiter, and no part
  // has been opened when the closing one comes.
  EXPECT_EQ(MultipartFormParser::FindPart(ok, "--b1XX\r\n\r\nx\r\n--b1--", "data", out),
            MultipartFormParser::Malformed);
  EXPECT_EQ(MultipartFormParser::FindPart(ok, "--b1\r\nno colon here\r\n\r\nx\r\n--b1--", "data", out),
            MultipartFormParser::Malformed);
}
