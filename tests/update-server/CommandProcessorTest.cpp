/*
 * Feeds request documents straight into a CommandProcessor loaded with the demo data, with no
 * connection in between, and checks the answers it returns. A test that needs authorisation first
 * calls Key, which runs an AUTH and takes the server key from the answer; later requests must
 * carry that key together with the same box. Ask wraps a command in a plain document, while the
 * envelope tests seal the bytes themselves and call Handle directly. The free helpers build
 * requests that sit exactly at or just past the parser's bounds, and collect the bytes an answer
 * would send.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ServerTestSupport.h"
#include "devtools/update-server/CommandProcessor.h"
#include "devtools/update-server/ServerEnvelope.h"
#include "serverclient/ClientState.h"
#include "serverclient/Envelope.h"
#include "serverclient/ServerClientTiming.h"
#include "serverclient/XmlShape.h"

using boxtool::updateserver::CommandProcessor;
using boxtool::updateserver::ServerAnswer;
using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerEnvelope;
using boxtool::updateserver::ServerFault;
using servertest::AttrOf;
using servertest::BoxId;
using servertest::Document;
using servertest::RespText;

namespace {

// Changes only product and serial; the other members keep the defaults of BoxId. A default BoxId
// is itself a known box, so tests that just need an authorised one use it unchanged.
BoxId Box(const std::string& product, const std::string& serial) {
  BoxId b;
  b.Product = product;
  b.Serial = serial;
  return b;
}

// A request of an unknown command whose cmd element holds elements down to depth levels in all.
std::string UnknownCommandNested(int depth) {
  std::string inner;
  // Starts at 2 because CorvaneUpdater and cmd are the first two levels. A depth of 4 runs for i =
  // 2 and 3 and puts two nested n elements inside cmd.
  for (int i = 2; i < depth; ++i) inner = "<n>" + inner + "</n>";
  return Document("<cmd type=\"DELETE\" id=\"1\">" + inner + "</cmd>");
}

// An unknown command whose cmd element carries count attributes (type, id and further ones).
std::string UnknownCommandWithAttributes(int count) {
  std::string extra;
  // Type and id are the first two. A count of 4 adds x2 and x3; the number in the name keeps the
  // names distinct, as XML allows no attribute twice in one element.
  for (int i = 2; i < count; ++i) extra += " x" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return Document("<cmd type=\"DELETE\" id=\"1\"" + extra + "></cmd>");
}

// An unknown command of nodes nodes in all: the declaration, CorvaneUpdater, cmd with its type and id,
// and empty elements inside cmd for the rest.
std::string UnknownCommandWithNodes(int nodes) {
  std::string inner;
  // Starts at 5 because the declaration, the two elements and the two attributes already make five
  // nodes. For 7 nodes it adds two empty elements.
  for (int i = 5; i < nodes; ++i) inner += "<n/>";
  return Document("<cmd type=\"DELETE\" id=\"1\">" + inner + "</cmd>");
}

// An unknown command with blanks behind it up to size bytes.
std::string UnknownCommandOfSize(size_t size) {
  const std::string request = Document("<cmd type=\"DELETE\" id=\"1\"></cmd>");
  // The size must be at least the length of the bare request, since the unsigned subtraction would
  // wrap otherwise. Blanks after the root element keep the document well formed, so only its
  // length changes.
  return request + std::string(size - request.size(), ' ');
}

// The bytes an answer sends: its body, or the served file's bytes.
std::string BytesOf(const ServerAnswer& a) {
  std::string bytes = a.Body;
  // The replacement text makes an unreadable file fail the comparison visibly, where an empty
  // string could pass for an empty body.
  if (a.File && !a.File->ReadAll(bytes)) bytes = "(file unreadable)";
  return bytes;
}

// The path is relative to the files folder of the demo data. A missing file gives an empty string.
std::string ReadDemoFile(const std::string& relative) {
  std::ifstream in(servertest::DemoDataFolder() + "/files/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CommandProcessorTest : public testing::Test {
 protected:
  void SetUp() override {
    // This setting belongs to the whole process and not to the processor, so TearDown has to put
    // the defaults back.
    NivexClient::Timing().EnvelopePause = nullptr;
    ServerData data;
    std::string error;
    ASSERT_EQ(data.Load(servertest::DemoDataFolder(), error), ServerData::Ok) << error;
    // Every test starts with a new processor, so keys handed out and faults set by one test do not
    // reach the next.
    processor_ = std::make_unique<CommandProcessor>(std::move(data));
  }
  void TearDown() override { NivexClient::Timing() = NivexClient::ServerClientTiming{}; }

  // With fileRoad set, a GETFILE is answered in the status-block form, where a refusal is a flag
  // and not an error text.
  ServerAnswer Ask(const std::string& cmd, bool fileRoad = false) {
    return processor_->Handle(Document(cmd), fileRoad);
  }
  // The server key of an AUTH for box, checking its answer code.
  std::string Key(const BoxId& box, const std::string& expected = "AUTH_OK") {
    // A key comes with AUTH_KO and BLACKLIST too, since an unknown box needs one to register. The
    // code is checked with EXPECT, so the key is returned even when the code is wrong.
    const ServerAnswer a = Ask(servertest::AuthCmd("1000", box));
    EXPECT_EQ(RespText(a.Body), expected) << a.Body;
    return AttrOf(a.Body, "serverkey");
  }

  std::unique_ptr<CommandProcessor> processor_;
};

}  // namespace

TEST_F(CommandProcessorTest, AuthAnswersByWhatTheServerKnowsOfTheBox) {
  const struct {
    BoxId Box;
    const char* Code;
  } cases[] = {
      {Box("NF04", "00004711"), "AUTH_OK"}, {Box("NF04", "00004712"), "AUTH_KO"},
      {Box("NF04", "12345678"), "AUTH_KO"}, {Box("NF04", "00000666"), "BLACKLIST"},
      {Box("NF05", "00004711"), "AUTH_KO"},  // the serial of another product's box
  };
  for (const auto& c : cases) {
    const ServerAnswer a = Ask(servertest::AuthCmd("4321", c.Box));
    // The key differs each time, so it is taken from the answer and put into the expected text;
    // everything around it must match exactly. Its length of 16 characters is checked on its own
    // below.
    EXPECT_EQ(a.Body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater><resp id=\"4321\" serverkey=\"" +
                  AttrOf(a.Body, "serverkey") + "\">" + c.Code + "</resp></CorvaneUpdater>");
    EXPECT_EQ(AttrOf(a.Body, "serverkey").size(), 16u) << c.Code;
  }
  EXPECT_NE(Key(Box("NF04", "00004711")), Key(Box("NF04", "00004711")));  // a fresh key per AUTH
}

TEST_F(CommandProcessorTest, RegistrationMakesAnUnknownBoxKnown) {
  const BoxId box = Box("NF04", "00004712");
  const std::string key = Key(box, "AUTH_KO");
  // Error answers are bare text without attributes, so an empty id shows that the request was
  // refused. An AUTH_KO key is good for registering but not yet for listing.
  EXPECT_EQ(AttrOf(Ask(servertest::FileListCmd("1001", key, "0", box)).Body, "id"), "");  // not yet

  const ServerAnswer reg =
      Ask(servertest::RegisterCmd("1002", key, "Ana & Bo <x>", "ana@example.com", "pw'\"", "ES", box));
  EXPECT_EQ(RespText(reg.Body), "REGISTER_OK");
  EXPECT_EQ(AttrOf(reg.Body, "id"), "1002");
  // Registration returns the key it was sent with and issues no new one, so the client can go on
  // without another AUTH.
  EXPECT_EQ(AttrOf(reg.Body, "serverkey"), key);
  // The key now lists files, and a later AUTH of the box is answered AUTH_OK.
  EXPECT_EQ(AttrOf(Ask(servertest::FileListCmd("1003", key, "0", box)).Body, "id"), "1003");
  Key(box, "AUTH_OK");

  // The same owner adds a second box with the password (escaped on the wire, as sent).
  const BoxId second = Box("NF04", "00009999");
  EXPECT_EQ(RespText(Ask(servertest::RegisterCmd("1004", Key(second, "AUTH_KO"), "Ana", "ana@example.com",
                                                 "pw'\"", "ES", second))
                         .Body),
            "REGISTER_OK");
}

TEST_F(CommandProcessorTest, RegistrationRefusals) {
  const BoxId unknown = Box("NF04", "00004712");
  const std::string key = Key(unknown, "AUTH_KO");
  // The table is built completely before its first request is sent, including two more AUTHs for
  // the known and the blacklisted box. The key of the unknown box has to stay valid through them.
  const struct {
    const char* Why;
    // The REG_ERROR_DATA cases spoil one field each and leave the rest valid: an empty name,
    // nothing before the @, a domain without a dot, an empty password, or a country in lower case.
    std::string Cmd;
    const char* Code;
  } cases[] = {
      {"key never handed out", servertest::RegisterCmd("1", "0", "A", "a@b.cde", "p", "ES", unknown),
       "REG_ERROR_KEY"},
      {"key of another box", servertest::RegisterCmd("1", key, "A", "a@b.cde", "p", "ES", Box("NF04", "1")),
       "REG_ERROR_KEY"},
      {"empty name", servertest::RegisterCmd("1", key, "", "a@b.cde", "p", "ES", unknown), "REG_ERROR_DATA"},
      {"e-mail", servertest::RegisterCmd("1", key, "A", "@b.cde", "p", "ES", unknown), "REG_ERROR_DATA"},
      {"e-mail short", servertest::RegisterCmd("1", key, "A", "a@bc", "p", "ES", unknown), "REG_ERROR_DATA"},
      {"password", servertest::RegisterCmd("1", key, "A", "a@b.cde", "", "ES", unknown), "REG_ERROR_DATA"},
      {"country", servertest::RegisterCmd("1", key, "A", "a@b.cde", "p", "es", unknown), "REG_ERROR_DATA"},
      {"owner's e-mail, wrong password",
       servertest::RegisterCmd("1", key, "A", "demo.owner@example.com", "guess", "ES", unknown),
       "REGISTER_ALREADY"},
      {"known box",
       servertest::RegisterCmd("1", Key(Box("NF04", "00004711")), "A", "a@b.cde", "p", "ES",
                               Box("NF04", "00004711")),
       "REGISTER_ALREADY"},
      {"blacklisted box",
       servertest::RegisterCmd("1", Key(Box("NF04", "00000666"), "BLACKLIST"), "A", "a@b.cde", "p", "ES",
                               Box("NF04", "00000666")),
       "REG_ERROR_BLOCKED"},
  };
  for (const auto& c : cases) EXPECT_EQ(RespText(Ask(c.Cmd).Body), c.Code) << c.Why;
  Key(unknown, "AUTH_KO");  // none of them registered the box
}

TEST_F(CommandProcessorTest, FileListShowsTheBoxsFoldersFilesAndLinks) {
  const BoxId box;
  const std::string key = Key(box);
  // An empty folder id lists the root, just as 0 does.
  const ServerAnswer root = Ask(servertest::FileListCmd("2000", key, "", box));
  // The whole body is compared, so the order of entries and attributes counts as well. Folders and
  // links have size 0, while the size of a file is read from disk, so editing the demo text does
  // not break the test. The Beta link carries the id and path of the folder it leads to.
  EXPECT_EQ(root.Body,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater><resp id=\"2000\" serverkey=\"" + key +
                "\"><loc p=\"\"/>"
                "<file name=\"NF04\" size=\"0\" fileid=\"10\" type=\"00\" price=\"0\" path=\"NF04\"/>"
                "<file name=\"Archive\" size=\"0\" fileid=\"30\" type=\"00\" price=\"0\" path=\"Archive\"/>"
                "<file name=\"Read_me.txt\" size=\"" +
                std::to_string(ReadDemoFile("Read_me.txt").size()) +
                "\" fileid=\"1\" type=\"10\" price=\"0\" path=\"\"/>"
                "<file name=\"Beta\" size=\"0\" fileid=\"11\" type=\"L0\" price=\"0\" path=\"NF04/Beta\"/>"
                "</resp></CorvaneUpdater>");

  const ServerAnswer sub = Ask(servertest::FileListCmd("2001", key, "10", box, "NF04", ""));
  EXPECT_NE(sub.Body.find("<loc p=\"NF04\"/>"), std::string::npos);
  EXPECT_NE(sub.Body.find("name=\"NF04_firmware_1.0.0.hex\" size=\"" +
                          std::to_string(ReadDemoFile("NF04/NF04_firmware_1.0.0.hex").size()) +
                          "\" fileid=\"101\" type=\"10\""),
            std::string::npos);
  // Folder 11 has type 00 here, in its own parent, while the root shows the same id as an L0 link.
  EXPECT_NE(
      sub.Body.find("name=\"Beta\" size=\"0\" fileid=\"11\" type=\"00\" price=\"0\" path=\"NF04/Beta\""),
      std::string::npos);
  // The way up is an L1 link whose fileid names the folder to go to, here 0 for the root.
  EXPECT_NE(sub.Body.find("name=\"..\" size=\"0\" fileid=\"0\" type=\"L1\""), std::string::npos);
}

TEST_F(CommandProcessorTest, FileListRefusals) {
  const BoxId box;
  const std::string key = Key(box);
  // A folder of another product gets the same answer as one that does not exist. A key counts only
  // with the box it was handed to: the last case sends a good key with another serial and is
  // refused.
  const struct {
    const char* Why;
    std::string Cmd;
    const char* Answer;
  } cases[] = {
      {"another product's folder", servertest::FileListCmd("1", key, "20", box), "EC07::Folder not found"},
      {"no such folder", servertest::FileListCmd("1", key, "77", box), "EC07::Folder not found"},
      {"no key", servertest::FileListCmd("1", "0", "0", box), "EC06::Not authorised"},
      {"key of an unknown box",
       servertest::FileListCmd("1", Key(Box("NF04", "5"), "AUTH_KO"), "0", Box("NF04", "5")),
       "EC06::Not authorised"},
      {"key with another serial", servertest::FileListCmd("1", key, "0", Box("NF04", "00004712")),
       "EC06::Not authorised"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.Cmd).Body, c.Answer) << c.Why;
}

TEST_F(CommandProcessorTest, GetFileSendsTheFileItselfOrRefuses) {
  const BoxId box;
  const std::string key = Key(box);
  const std::string package = ReadDemoFile("NF04/NF04_firmware_1.0.0.hex");
  // Also guards the comparisons below: if the demo file were missing, package would be empty, and
  // this stops the test before empty is compared with empty.
  ASSERT_EQ(package[0], '1');  // a package from the server begins with "1"

  ServerAnswer a = Ask(servertest::GetFileCmd("1", key, "101", box, "NF04_firmware_1.0.0.hex", "NF04"));
  EXPECT_EQ(BytesOf(a), package);
  EXPECT_EQ(a.BodySize(), package.size());
  EXPECT_FALSE(a.StatusBlockForm);
  // Both roads deliver the same bytes; only the form flag differs.
  a = Ask(servertest::GetFileCmd("1", key, "101", box), true);
  EXPECT_EQ(BytesOf(a), package);
  EXPECT_TRUE(a.StatusBlockForm);
  EXPECT_FALSE(a.Refused);

  // Each id is tried on both roads: the plain one answers with the error text, the file road with
  // the Refused flag set in the status-block form.
  for (const char* id : {"999", "201", "10", ""}) {  // unknown, another product's, a folder, none
    EXPECT_EQ(Ask(servertest::GetFileCmd("1", key, id, box)).Body, "EC04::File not found") << id;
    a = Ask(servertest::GetFileCmd("1", key, id, box), true);
    EXPECT_TRUE(a.StatusBlockForm && a.Refused) << id;
  }
  EXPECT_EQ(Ask(servertest::GetFileCmd("1", "0", "101", box)).Body, "EC06::Not authorised");
}

TEST_F(CommandProcessorTest, UpdaterListNeedsNoKeyAndNamesEveryArchive) {
  // The key is 0, which FILELIST refuses with EC06.
  const ServerAnswer a = Ask(servertest::UpdaterListCmd("3000", "0", BoxId{}));
  for (const char* v : {"2.1.0", "2.2.0", "2.2.1"})
    EXPECT_NE(a.Body.find(std::string("Corvane_Updater_Online_v") + v + ".zip"), std::string::npos) << v;
  EXPECT_EQ(AttrOf(a.Body, "id"), "3000");
}

TEST_F(CommandProcessorTest, SearchFindsMatchingVisibleFiles) {
  const BoxId box;
  // The word is in capitals while the name of file 101 has it in lower case, so a match shows that
  // case is ignored.
  const ServerAnswer a = Ask(servertest::SearchCmd("1", Key(box), "FIRMWARE", box));
  EXPECT_NE(a.Body.find("fileid=\"101\""), std::string::npos);
  EXPECT_NE(a.Body.find("fileid=\"111\""), std::string::npos);
  EXPECT_EQ(a.Body.find("fileid=\"201\""), std::string::npos);  // NF05 only
  EXPECT_EQ(a.Body.find("fileid=\"102\""), std::string::npos);  // release notes
}

TEST_F(CommandProcessorTest, EnvelopedRequestsGetEnvelopedAnswersButFilesAndErrorsComePlain) {
  const BoxId box;
  std::string sealed, plain;
  // The form of the request decides the form of the answer: sealed in, sealed out. The exceptions,
  // served files and error answers, follow at the end of the test.
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::AuthCmd("5555", box)), sealed), 0);
  ServerAnswer a = processor_->Handle(sealed, false);
  ASSERT_EQ(ServerEnvelope::Open(a.Body, plain), 0);
  EXPECT_EQ(RespText(plain), "AUTH_OK");
  EXPECT_EQ(AttrOf(plain, "id"), "5555");
  const std::string key = AttrOf(plain, "serverkey");

  for (const std::string& cmd :
       {servertest::FileListCmd("1", key, "0", box), servertest::UpdaterListCmd("1", "0", box),
        servertest::SearchCmd("1", key, "", box)}) {
    ASSERT_EQ(ServerEnvelope::Seal(Document(cmd), sealed), 0);
    EXPECT_EQ(ServerEnvelope::Open(processor_->Handle(sealed, false).Body, plain), 0) << cmd;
    EXPECT_EQ(AttrOf(plain, "id"), "1");
  }
  // The request is sealed, yet the file bytes come back as they are on disk.
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::GetFileCmd("1", key, "101", box)), sealed), 0);
  EXPECT_EQ(BytesOf(processor_->Handle(sealed, false)), ReadDemoFile("NF04/NF04_firmware_1.0.0.hex"));
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::FileListCmd("1", key, "77", box)), sealed), 0);
  EXPECT_EQ(processor_->Handle(sealed, false).Body, "EC07::Folder not found");

  // sealed still holds the request that was just answered with EC07, so the flipped bit alone
  // accounts for the different answer.
  sealed[60] = static_cast<char>(sealed[60] ^ 1);
  EXPECT_EQ(processor_->Handle(sealed, false).Body, "EC03::Envelope damaged (16)");
  // Bytes that are neither XML nor a proper envelope count as a damaged envelope. Only the code is
  // compared, not the detail behind it.
  EXPECT_EQ(processor_->Handle(std::string(20, '\x01'), false).Body.substr(0, 6), "EC03::");
}

TEST_F(CommandProcessorTest, TheServersEnvelopesLeaveTheClientsKeyAlone) {
  // The client and the server share a process in tests and tools: the server's envelopes must not
  // overwrite the client's EnvelopeKey (nor race on it from a connection thread).
  uint8_t clientKey[24];
  // A pattern from 0xA0 to 0xB7, different in each byte, so that a change to any part of the key
  // shows.
  for (int i = 0; i < 24; ++i) clientKey[i] = static_cast<uint8_t>(0xA0 + i);
  std::copy(std::begin(clientKey), std::end(clientKey), NivexClient::EnvelopeKey);
  std::string sealed, plain;
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::AuthCmd("4321", BoxId{})), sealed), 0);
  // By now the server code has sealed and opened on both sides, for the request and for the
  // answer, so each of these steps has had its chance to touch the client's key.
  ASSERT_EQ(ServerEnvelope::Open(processor_->Handle(sealed, false).Body, plain), 0);
  EXPECT_EQ(AttrOf(plain, "id"), "4321");
  EXPECT_TRUE(std::equal(std::begin(clientKey), std::end(clientKey), NivexClient::EnvelopeKey));
}

TEST_F(CommandProcessorTest, AnEnvelopeThatBeginsWithALessThanSignIsStillAnEnvelope) {
  // The first byte of an envelope is random: about one in 256 begins with '<'.
  const std::string doc = Document(servertest::AuthCmd("6543", BoxId{}));
  std::string sealed;
  // Seals the same document until the first byte happens to be '<'. At one in 256, 20000 tries all
  // but rule out a miss. The empty test comes first because there is no first byte before the
  // first round.
  for (int i = 0; i < 20000 && (sealed.empty() || sealed[0] != '<'); ++i)
    ASSERT_EQ(ServerEnvelope::Seal(doc, sealed), 0);
  ASSERT_EQ(sealed[0], '<');
  std::string plain;
  ASSERT_EQ(ServerEnvelope::Open(processor_->Handle(sealed, false).Body, plain), 0);
  EXPECT_EQ(RespText(plain), "AUTH_OK");
  EXPECT_EQ(RespText(processor_->Handle(doc, false).Body), "AUTH_OK");  // and a plain one stays plain
}

TEST_F(CommandProcessorTest, MalformedRequestsGetErrorAnswers) {
  // Request is a std::string and not a C string because one case holds a zero byte; its length of
  // 5 is given, or it would end after the first character.
  const struct {
    // For the bounds the answer tells how far the request got: EC05 means it was parsed and its
    // command looked up, EC02 that it was turned away before that. Each bound is tried at the
    // limit and one past it.
    std::string Request;
    const char* Answer;
  } cases[] = {
      {"", "EC01::Empty request"},
      {"<?xml version=\"1.0\"?><CorvaneUpdater>", "EC02::Malformed request"},
      {Document(""), "EC02::Malformed request"},
      {"<?xml version=\"1.0\"?><Other><cmd type=\"AUTH\"/></Other>", "EC02::Malformed request"},
      {Document("<cmd id=\"1\"></cmd>"), "EC02::Malformed request"},
      {Document("<cmd type=\"DELETE\" id=\"1\"></cmd>"), "EC05::Unknown command"},
      {std::string("<\0\xff<<", 5), "EC02::Malformed request"},
      // A request nested deeper than any request needs is refused unread; one at the bound is read.
      {UnknownCommandNested(NivexClient::kXmlNestingLimit), "EC05::Unknown command"},
      {UnknownCommandNested(NivexClient::kXmlNestingLimit + 1), "EC02::Malformed request"},
      // So is one with an element of more attributes than any request needs.
      {UnknownCommandWithAttributes(NivexClient::kXmlAttributeLimit), "EC05::Unknown command"},
      {UnknownCommandWithAttributes(NivexClient::kXmlAttributeLimit + 1), "EC02::Malformed request"},
      // And one of more nodes, or of more bytes, than any request needs.
      {UnknownCommandWithNodes(NivexClient::kXmlNodeLimit), "EC05::Unknown command"},
      {UnknownCommandWithNodes(NivexClient::kXmlNodeLimit + 1), "EC02::Malformed request"},
      {UnknownCommandOfSize(NivexClient::kXmlSizeLimit), "EC05::Unknown command"},
      {UnknownCommandOfSize(NivexClient::kXmlSizeLimit + 1), "EC02::Malformed request"},
  };
  // Requests at the size bound are long, so a failure prints no more than their first 200
  // characters.
  for (const auto& c : cases)
    EXPECT_EQ(processor_->Handle(c.Request, false).Body, c.Answer) << c.Request.substr(0, 200);
}

TEST_F(CommandProcessorTest, FaultSwitches) {
  const BoxId box;
  processor_->SetFault(ServerFault::WrongRequestId);
  ServerAnswer a = Ask(servertest::AuthCmd("1234", box));
  EXPECT_EQ(RespText(a.Body), "AUTH_OK");
  // The fault adds one to the id and leaves the rest of the answer intact.
  EXPECT_EQ(AttrOf(a.Body, "id"), "1235");
  // After 9999 it goes on at 1000, so the wrong id still has four digits.
  EXPECT_EQ(AttrOf(Ask(servertest::AuthCmd("9999", box)).Body, "id"), "1000");

  processor_->SetFault(ServerFault::ErrorAnswer);
  // Without a command name the fault applies whichever command comes; the calls below narrow it to
  // one.
  EXPECT_EQ(Ask(servertest::UpdaterListCmd("1", "0", box)).Body, "EC90::Forced error");
  processor_->SetFault(ServerFault::None);

  // Only FILELIST misbehaves; AUTH goes on as ever.
  processor_->SetFault(ServerFault::ErrorAnswer, "FILELIST");
  const std::string key = Key(box);
  EXPECT_EQ(Ask(servertest::FileListCmd("1", key, "0", box)).Body, "EC90::Forced error");
  // A forced error in place of a served file sends the error, not the file.
  processor_->SetFault(ServerFault::ErrorAnswer, "GETFILE");
  a = Ask(servertest::GetFileCmd("1", key, "101", box));
  EXPECT_EQ(BytesOf(a), "EC90::Forced error");
  // The size has to be that of the error text, not of the file it replaces.
  EXPECT_EQ(a.BodySize(), a.Body.size());

  processor_->SetFault(ServerFault::None);
  processor_->SetFault(ServerFault::BrokenCrc);
  std::string sealed, plain;
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::AuthCmd("1", box)), sealed), 0);
  // The request was sealed intact and is opened normally; the CRC is broken only in the envelope
  // of the answer.
  EXPECT_EQ(ServerEnvelope::Open(processor_->Handle(sealed, false).Body, plain), NivexClient::EnvelopeBadCrc);

  // These three do not alter the answer: the processor only notes the fault in TransportFault, and
  // the body stays complete. Cutting off or holding back the bytes is left to whoever sends them.
  for (ServerFault f : {ServerFault::ShortBody, ServerFault::EarlyClose, ServerFault::Stall}) {
    processor_->SetFault(f);
    a = Ask(servertest::AuthCmd("1", box));
    EXPECT_EQ(a.TransportFault, f);
    EXPECT_EQ(RespText(a.Body), "AUTH_OK");
  }
}
