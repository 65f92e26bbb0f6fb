#pragma once

// The application's connection to the display server.
namespace DisplayConnection {

// Sends the requests queued so far (a window shown, say) without waiting for the event loop,
// so the server acts on them while the main thread goes on with other work. Does nothing
// where the platform has no such queue.
void flush();

} // namespace DisplayConnection
