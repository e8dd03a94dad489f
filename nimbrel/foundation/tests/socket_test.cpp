/*
 * Tests the socket classes over real loopback connections, along with the helpers for error texts,
 * host names and local addresses. Most tests get a port from a listener on port 0, connect a
 * client to it and accept the other end on the same thread. Failures of Receive and Send arrive as
 * socket_exception, and the tests compare its text. The later tests add an interrupt event that
 * ends a waiting call from another thread. Threads are joined before their results are read, and
 * short sleeps let them reach the waiting call first.
 */
#include "foundation/socket.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Oxlet {
namespace {

class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitializeSockets()); }
  // Sockets declared in a test body are destroyed before TearDown runs, so they are closed while
  // Winsock is still started.
  void TearDown() override { ReleaseSockets(); }

  // Listens on a free port of 127.0.0.1's machine and answers the port.
  static uint16_t ListenAnywhere(TCPServerSocket& listener) {
    // Port 0 lets the system choose a free one, which is then read back. EXPECT is used because
    // ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(listener.Listen(0));
    std::string address;
    uint16_t port = 0;
    EXPECT_TRUE(listener.GetLocalAddress(address, port));
    return port;
  }

  static std::string Loopback(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

  // A connected pair on loopback: client and accepted server end.
  void ConnectPair(TCPSocket& client, TCPSocket& server) {
    // The system completes a connection to a listening port before Accept is called, so one thread
    // can do both. The listener closes when this method returns; the accepted connection stays
    // open.
    TCPServerSocket listener;
    uint16_t port = ListenAnywhere(listener);
    ASSERT_TRUE(client.Create());
    ASSERT_TRUE(client.Connect(Loopback(port), 1));
    ASSERT_TRUE(listener.Accept(server));
  }

  // Turns the outcome of one Receive into text. The end of a connection also arrives as an
  // exception, "Connection closed", and not as a length of 0.
  static std::string ReceiveError(Socket& socket) {
    char buffer[16];
    try {
      socket.Receive(buffer, sizeof(buffer));
    } catch (const socket_exception& error) {
      return error.what();
    }
    return "<no exception>";
  }
};

TEST(SocketErrorText, KnownCodesAndTheRest) {
  // The last three codes have no text of their own and fall back to "Unknown error".
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {10004, "Interrupted function call"}, {10054, "Connection reset by peer"},
      {10060, "Connection timed out"},      {11004, "Valid name, no data record of requested type"},
      {6, "Specified event object handle is invalid"}, {10107, "System call failure"},
      {0, "Unknown error"},                 {10059, "Unknown error"},
      {-1, "Unknown error"},
  };
  for (const Case& c : cases) EXPECT_STREQ(SocketErrorText(c.code), c.text) << c.code;
}

TEST(Winsock, OnlyVersionOnePointOneIsAccepted) {
  // MAKEWORD takes the major version first. A newer version such as 2.2 is refused just like the
  // older 1.0.
  EXPECT_TRUE(IsWinsockVersionAccepted(MAKEWORD(1, 1)));
  EXPECT_FALSE(IsWinsockVersionAccepted(MAKEWORD(1, 0)));
  EXPECT_FALSE(IsWinsockVersionAccepted(MAKEWORD(2, 2)));
  ASSERT_TRUE(StartupWinsock());
  ReleaseSockets();
}

// The default port 80 counts only when there is no colon: "host:" gives 0. Reading stops at the
// second colon, so "host:1:2" gives 1. Larger numbers keep their low 16 bits, so 70000 becomes
// 70000 - 65536 = 4464. A text without a host is refused.
TEST(SplitHostAndPort, TrimsAndTakesThePortAfterTheFirstColon) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"example.org", true, "example.org", 80},
      {"example.org:8080", true, "example.org", 8080},
      {" \t10.0.0.1:81\r\n", true, "10.0.0.1", 81},
      {"host:", true, "host", 0},
      {"host:70000", true, "host", 70000 & 0xFFFF},
      {"host:1:2", true, "host", 1},
      {"", false, "", 0},
      {" \r\n", false, "", 0},
      {":8080", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    uint16_t port = 0;
    EXPECT_EQ(SplitHostAndPort(c.text, 80, host, port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
  std::string host;
  uint16_t port = 0;
  // The longest accepted host has 1023 characters.
  EXPECT_TRUE(SplitHostAndPort(std::string(1023, 'a'), 80, host, port));
  EXPECT_FALSE(SplitHostAndPort(std::string(1024, 'a'), 80, host, port));
}

TEST_F(SocketTest, ConnectsThroughATrimmedHostTextAndExchangesBytes) {
  TCPServerSocket listener;
  uint16_t port = ListenAnywhere(listener);
  TCPSocket client;
  ASSERT_TRUE(client.Create());
  // The port of the text wins over the default.
  ASSERT_TRUE(client.Connect("  127.0.0.1:" + std::to_string(port) + "\r\n", 9, 5000));
  TCPSocket server;
  ASSERT_TRUE(listener.Accept(server));

  EXPECT_EQ(client.Send("hello", 5), 5);
  char buffer[16] = {};
  // TCP may deliver the five bytes in pieces, so ReceiveAll is used to gather them. The zeroed
  // buffer ends the text for the comparison.
  EXPECT_EQ(server.ReceiveAll(buffer, 5, 0), 5);
  EXPECT_STREQ(buffer, "hello");

  std::string address;
  uint16_t peerPort = 0;
  uint16_t clientPort = 0;
  ASSERT_TRUE(server.GetPeerAddress(address, peerPort));
  EXPECT_EQ(address, "127.0.0.1");
  ASSERT_TRUE(client.GetLocalAddress(address, clientPort));
  // What the server sees as the peer's port is the client's own local port.
  EXPECT_EQ(peerPort, clientPort);
  EXPECT_EQ(server.GetPeerIp(), "127.0.0.1");
  ASSERT_TRUE(client.GetPeerAddress(address, peerPort));
  EXPECT_EQ(peerPort, port);
}

TEST_F(SocketTest, ConnectFailsWithoutSocketOrListener) {
  TCPSocket client;
  EXPECT_FALSE(client.Connect("127.0.0.1:80", 80));  // no descriptor yet
  uint16_t port;
  {
    TCPServerSocket listener;
    // The listener closes at the end of this block. Its port was free a moment ago and now has
    // nobody listening, so connecting to it is refused.
    port = ListenAnywhere(listener);
  }
  ASSERT_TRUE(client.Create());
  EXPECT_FALSE(client.Connect(Loopback(port), 80, 5000));
  // A new descriptor is made for the second attempt, this time without a time limit.
  ASSERT_TRUE(client.Create());
  EXPECT_FALSE(client.Connect(Loopback(port), 80));
  EXPECT_EQ(GetLocalAddressToward(Loopback(port)), "?.?.?.?");
}

TEST_F(SocketTest, LocalAddressTowardALoopbackListener) {
  TCPServerSocket listener;
  uint16_t port = ListenAnywhere(listener);
  EXPECT_EQ(GetLocalAddressToward(Loopback(port)), "127.0.0.1");
}

// How a test socket waits: plainly, or interruptible with its network watch
// begun at once or at its first wait (the socket made non-blocking first,
// as an accepted one of a non-blocking listener is).
enum class Waiting { Plain, WatchAtOnce, WatchFromFirstWait };

// A plain socket gets no event at all. The event handle stays with the caller, which creates and
// closes it.
void MakeInterruptible(Socket& socket, Waiting waiting, HANDLE interrupt) {
  if (waiting == Waiting::Plain) return;
  if (waiting == Waiting::WatchFromFirstWait) {
    socket.SetNonBlocking();
    ASSERT_TRUE(socket.SetInterruptEvent(interrupt, nullptr, Socket::NetworkWatch::FromFirstWait));
  } else {
    ASSERT_TRUE(socket.SetInterruptEvent(interrupt));
  }
}

TEST_F(SocketTest, ReceiveReportsCloseAndTimeout) {
  for (Waiting waiting : {Waiting::Plain, Waiting::WatchAtOnce, Waiting::WatchFromFirstWait}) {
    const int interruptible = static_cast<int>(waiting);
    // The event is never set in this test. Every wait must end through data, the time limit or the
    // close, also when an interrupt is being watched.
    HANDLE interrupt = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
      TCPSocket client, server;
      ConnectPair(client, server);
      MakeInterruptible(server, waiting, interrupt);
      server.SetReceiveTimeout(100);
      DWORD start = GetTickCount();
      EXPECT_EQ(ReceiveError(server), "Connection timed out");
      // Ten milliseconds of slack are left because GetTickCount moves in coarse steps. The
      // unsigned difference stays right even when the counter wraps around.
      EXPECT_GE(GetTickCount() - start, 90u);
      // Data within the limit is received normally, in both directions.
      client.Send("ab", 2);
      char buffer[4];
      // The time-out before must not have spoiled the connection; it still carries data both ways.
      EXPECT_EQ(server.Receive(buffer, sizeof(buffer)), 2);
      EXPECT_EQ(server.Send("cd", 2), 2);
      EXPECT_EQ(client.Receive(buffer, sizeof(buffer)), 2);
      client.Close();
      EXPECT_EQ(ReceiveError(server), "Connection closed") << interruptible;
    }
    CloseHandle(interrupt);
  }
}

TEST_F(SocketTest, InterruptEventEndsWaitingReceiveAndSendOnAnotherThread) {
  for (Waiting waiting : {Waiting::WatchAtOnce, Waiting::WatchFromFirstWait}) {
    // A manual-reset event, which stays set after it has ended a wait until ResetEvent is called.
    HANDLE interrupt = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    TCPSocket client, server;
    ConnectPair(client, server);
    MakeInterruptible(server, waiting, interrupt);
    std::string receiveError;
    std::thread reader([&] { receiveError = ReceiveError(server); });
    Sleep(100);
    SetEvent(interrupt);
    reader.join();
    EXPECT_EQ(receiveError, "Software caused connection abort");

    // A send to a peer that reads nothing waits until the interrupt.
    ResetEvent(interrupt);
    std::string sendError;
    std::thread writer([&] {
      std::string block(1 << 20, 'x');
      try {
        // Blocks of 1 MiB soon fill the buffers on both ends, after which Send has to wait. Only
        // the exception ends this loop.
        for (;;) server.Send(block.data(), static_cast<int>(block.size()));
      } catch (const socket_exception& error) {
        sendError = error.what();
      }
    });
    Sleep(300);
    SetEvent(interrupt);
    writer.join();
    EXPECT_EQ(sendError, "Software caused connection abort");
    CloseHandle(interrupt);
  }
}

// The socket object keeps its network event from one descriptor to the
// next: each new connection waits on it afresh, also after the last one
// left it signalled. Its local address is asked again for each.
TEST_F(SocketTest, AnInterruptibleSocketWaitsAgainOnItsNextDescriptor) {
  HANDLE interrupt = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  TCPServerSocket listener;
  uint16_t port = ListenAnywhere(listener);
  TCPSocket server;
  TCPSocket client;
  std::vector<uint16_t> localPorts;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(client.Create());
    ASSERT_TRUE(client.Connect(Loopback(port), 1));
    TCPSocket accepted;
    ASSERT_TRUE(listener.Accept(accepted));
    // Release hands the descriptor over, so accepted no longer closes it at the end of the round.
    server.SetHandle(accepted.Release());
    // The rounds go from the first-wait mode to the immediate one and back, so both changes happen
    // on the same object.
    MakeInterruptible(server, round == 1 ? Waiting::WatchAtOnce : Waiting::WatchFromFirstWait, interrupt);
    // The data is sent about 100 ms later, so Receive really waits. The limit turns a missed event
    // into a failure instead of a hang.
    server.SetReceiveTimeout(3000);
    std::thread late([&client] {
      Sleep(100);
      client.Send("late", 4);
    });
    char buffer[8];
    EXPECT_EQ(server.Receive(buffer, sizeof(buffer)), 4) << round;
    late.join();
    std::string address;
    uint16_t clientPort = 0;
    ASSERT_TRUE(client.GetLocalAddress(address, clientPort));
    localPorts.push_back(clientPort);
    uint16_t peerPort = 0;
    ASSERT_TRUE(server.GetPeerAddress(address, peerPort));
    EXPECT_EQ(peerPort, clientPort) << round;
    client.Close();
    EXPECT_EQ(ReceiveError(server), "Connection closed") << round;
    server.Close();
  }
  EXPECT_NE(localPorts[0], localPorts[1]);
  EXPECT_NE(localPorts[1], localPorts[2]);
  CloseHandle(interrupt);
}

// Once interrupted, a call fails at once also when it would not wait (data
// waits to be read, the send buffer has room), whether the socket asks the
// system for the event's state or looks at the flag raised before it.
TEST_F(SocketTest, AnInterruptedSocketFailsCallsThatWouldNotWait) {
  for (bool withFlag : {false, true}) {
    HANDLE interrupt = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> raised{false};
    TCPSocket client, server;
    ConnectPair(client, server);
    ASSERT_TRUE(server.SetInterruptEvent(interrupt, withFlag ? &raised : nullptr));
    client.Send("abcd", 4);
    char buffer[2];
    // Only two of the four bytes are taken, so the next Receive would have data at once.
    EXPECT_EQ(server.Receive(buffer, 2), 2);
    // The flag is raised before the event is set. A socket that looks only at the flag must see it
    // no later than one that asks for the event.
    raised = true;
    SetEvent(interrupt);
    EXPECT_EQ(ReceiveError(server), "Software caused connection abort") << withFlag;
    std::string sendError;
    try {
      server.Send("x", 1);
    } catch (const socket_exception& error) {
      sendError = error.what();
    }
    EXPECT_EQ(sendError, "Software caused connection abort") << withFlag;
    server.Close();
    CloseHandle(interrupt);
  }
}

TEST_F(SocketTest, ListenOnAPortInUseFailsAndStaysClosed) {
  TCPServerSocket first;
  uint16_t port = ListenAnywhere(first);
  TCPServerSocket second;
  EXPECT_FALSE(second.Listen(port));
  // A failed Listen must not leave a half-open descriptor behind.
  EXPECT_FALSE(second.IsOpen());
}

TEST_F(SocketTest, AcceptFailsOnceTheListenerIsClosedFromAnotherThread) {
  TCPServerSocket listener;
  ListenAnywhere(listener);
  // The value -1 means that Accept has not returned, so it cannot be mistaken for a refusal.
  std::atomic<int> result{-1};
  std::thread acceptor([&] {
    TCPSocket connection;
    result = listener.Accept(connection) ? 1 : 0;
  });
  Sleep(100);
  listener.Close();
  acceptor.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(listener.IsOpen());
}

TEST_F(SocketTest, ClosingTheListenerClosesEveryWaitingConnection) {
  TCPServerSocket listener;
  uint16_t port = ListenAnywhere(listener);
  TCPSocket clients[3];
  for (TCPSocket& client : clients) {
    ASSERT_TRUE(client.Create());
    // Nobody calls Accept here: the connections are complete for the clients but still wait in the
    // listener's queue.
    ASSERT_TRUE(client.Connect(Loopback(port), 80));
  }
  Sleep(50);
  listener.Close();
  for (TCPSocket& client : clients) {
    client.SetReceiveTimeout(2000);
    std::string error = ReceiveError(client);
    // The system may end such a connection with an orderly close or with a reset, so both texts
    // are allowed.
    EXPECT_TRUE(error == "Connection closed" || error == "Connection reset by peer") << error;
  }
}

TEST_F(SocketTest, DatagramsCarryTheSenderAddress) {
  UDPSocket receiver;
  // Both ends are bound to port 0. Only the ports read back matter, so address is simply
  // overwritten.
  ASSERT_TRUE(receiver.Bind(0));
  std::string address;
  uint16_t port = 0;
  ASSERT_TRUE(receiver.GetLocalAddress(address, port));
  UDPSocket sender;
  ASSERT_TRUE(sender.Bind(0));
  uint16_t senderPort = 0;
  ASSERT_TRUE(sender.GetLocalAddress(address, senderPort));
  ASSERT_TRUE(sender.SetDestination(" 127.0.0.1 ", port));
  EXPECT_EQ(sender.SendTo("ping", 4, 0), 4);

  char buffer[16] = {};
  char from[5] = {};  // too small: the address is cut
  uint16_t fromPort = 0;
  // Datagrams can be lost, so the wait has a limit and a missing one fails the test instead of
  // blocking it.
  ASSERT_TRUE(receiver.WaitReadable(2000));
  EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), 0, from, sizeof(from), fromPort), 4);
  EXPECT_STREQ(buffer, "ping");
  EXPECT_STREQ(from, "127.");
  EXPECT_EQ(fromPort, senderPort);
  // Names under ".invalid" are reserved and never resolve.
  EXPECT_FALSE(sender.SetDestination("no-such-host.invalid", 1));
}

TEST_F(SocketTest, LocalIpAddressesAreDotted) {
  // The old entry must be gone: inet_addr answers INADDR_NONE for "stale", so the loop would fail
  // on it. An empty list passes, as a machine may have no address.
  std::vector<std::string> addresses{"stale"};
  GetLocalIpAddresses(addresses);
  for (const std::string& address : addresses) EXPECT_NE(inet_addr(address.c_str()), INADDR_NONE) << address;
}

}  // namespace
}  // namespace Oxlet
