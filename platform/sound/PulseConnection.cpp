// The server connection's life, its probes and the streams it keeps until they end.
#include "platform/sound/PulseConnection.h"

#include <algorithm>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/HostSoundSystem.h"
#include "platform/sound/SoundSystem.h"

namespace sound {

// Connects one client to the PulseAudio server and keeps that connection alive. open builds a
// threaded main loop and a context, then connects without starting a server of its own, starts the
// loop thread and waits within the bound until the context is ready or has failed. Probes ask for
// the server's info one at a time; the answer sets answering_ and lastAnswer_ and wakes any
// waiter. Streams let go while still being made are adopted, disconnected once ready and
// unreferenced when they end. The destructor stops the loop thread before it drops them and the
// context.
std::shared_ptr<Connection> Connection::open() {
    auto connection = std::shared_ptr<Connection>(new Connection());
    // Connecting after construction means a raise from connect frees the loop and context through
    // the destructor.
    connection->connect();
    return connection;
}

Connection::~Connection() {
    // The thread ends first, so no callback runs while the context goes.
    pa_threaded_mainloop_stop(loop_);
    // The server ends what is left of them with the connection.
    for (pa_stream* stream : orphans_) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
}

void Connection::ask() noexcept {
    LoopLock lock(loop_);
    probe();
}

bool Connection::answering() {
    // While the server is marked silent, each call sends a probe and reports false, so waitFor
    // gives up at once instead of waiting again.
    if (answering_.load(std::memory_order_acquire)) return true;
    probe();
    return false;
}

bool Connection::finish(pa_operation* operation) {
    if (!operation) return false;
    // After a timed-out wait the operation is still running, so it is cancelled below rather than
    // left to call back later.
    waitFor([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    if (!done) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}

void Connection::adopt(pa_stream* stream) {
    // The stream stays listed until onOrphanState sees it end, or until the destructor drops it.
    orphans_.push_back(stream);
    pa_stream_set_state_callback(stream, &Connection::onOrphanState, this);
}

Connection::Connection() : loop_(pa_threaded_mainloop_new()) {
    if (!loop_) runtime::raise(err::kNoDriver, kSource);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
    if (!context_) {
        pa_threaded_mainloop_free(loop_);
        runtime::raise(err::kNoDriver, kSource);
    }
    pa_context_set_state_callback(
        context_, [](pa_context*, void* user) { signal(user); }, this);
}

void Connection::connect() {
    // A client that starts a server of its own would hide that the user's server is missing.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        runtime::raise(err::kNoDriver, kSource, reason());
    if (pa_threaded_mainloop_start(loop_) < 0) runtime::raise(err::kNoDriver, kSource);
    LoopLock lock(loop_);
    // answering_ starts true, so this first wait is bounded by kServerWaitMicroseconds.
    const bool answered = waitFor([&] {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!answered) runtime::raise(err::kNoDriver, kSource, kNoAnswerReason);
    if (failed()) runtime::raise(err::kNoDriver, kSource, reason());
}

void Connection::probe() {
    // While one probe is outstanding, further calls send nothing.
    if (probing_ || failed()) return;
    const auto answered = [](pa_context*, const pa_server_info*, void* user) {
        auto* self = static_cast<Connection*>(user);
        self->probing_ = false;
        self->answering_.store(true, std::memory_order_release);
        self->lastAnswer_.store(steadyMicroseconds(), std::memory_order_release);
        signal(user);
    };
    if (pa_operation* operation = pa_context_get_server_info(context_, answered, this)) {
        // probing_ is set only when the request went out, so a call that returned null is tried
        // again next time.
        probing_ = true;
        pa_operation_unref(operation);
    }
}

void Connection::onOrphanState(pa_stream* stream, void* user) {
    auto* self = static_cast<Connection*>(user);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        // The disconnect ends the stream, and this callback then sees that end and frees it.
        pa_stream_disconnect(stream);
        return;
    }
    if (PA_STREAM_IS_GOOD(state)) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    std::erase(self->orphans_, stream);
    pa_stream_unref(stream);
}

} // namespace sound
