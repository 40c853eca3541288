#pragma once

// The waits of the box link, in one place so that tests can shorten them. Production values are the
// defaults. Change them only while no operation runs.
namespace boxlink {

struct BoxLinkTiming {
  // The memory read gives up after two consecutive windows of this length without a request written
  // or a reply received.
  int ReadWatchdogMs = 10000;
  // Pause after each settings packet, so that the box can store it.
  int SettingsPacketPauseMs = 5;
  // Longest wait for the one reply of a query; a box that never answers fails the query instead of
  // blocking the worker for good.
  int ReplyTimeoutMs = 10000;
  // Longest wait for the query reply when a box is attached (ConnectDevice): the caller is the
  // window's own thread, which a silent box must not hold up.
  int AttachReplyTimeoutMs = 500;
};

BoxLinkTiming& Timing();

}  // namespace boxlink
