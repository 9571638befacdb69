// Reaching the spooler's host before its library connects: the library's connect reads no
// keys and says nothing, and a host that drops connections (a firewall, a machine gone
// from the network) would hold it for up to its 30 s. The host is tried here with the
// keys read, row 25 saying what the wait is for, and Escape giving it up at once.
#pragma once

#include <chrono>
#include <string>

#include "console/signal_watch.h"

namespace quorvan {

struct SpoolerReach {
    bool reached = true;    // the host took a connection, or is not one to try (a local socket)
    bool given_up = false;  // an Escape ended the wait
    std::string reason;     // why it was not reached, for the user ("Connection refused")
};

// Tries `host` at `port` until it takes a connection, refuses it, or `limit` passes. A
// host that is a socket path, one whose name does not resolve (the library then says
// why) and a wait without `watch` are left to the library.
SpoolerReach reach_spooler(const std::string& host, int port, SignalWatch* watch, std::chrono::milliseconds limit);

}  // namespace quorvan
