// Everything PulseAudio-specific: one threaded main loop and one context per server connection, the
// device lists read from it, and the streams whose callbacks on the main loop's thread feed the
// looping buffers.
#include "platform/sound/PulseSoundSystem.h"

#include <algorithm>
#include <atomic>
#include <pulse/pulseaudio.h>
#include <string>
#include <utility>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/HostSoundSystem.h"
#include "platform/sound/LoopingBuffer.h"

namespace sound {
namespace {

constexpr const char* kSource = "PulseAudio";
constexpr const char* kClientName = "NerixSDR";
// The playback stream's queue on the server, in blocks. It must stay short: whatever the server buffers
// ahead is taken from the engine's ring at once, and the engine reads that as the reader overtaking the
// writer.
constexpr uint32_t kServerBlocks = 2;
// The capture fragment, in blocks: the server hands a fragment's blocks over together, and a longer
// burst eats the engine ring's margin against the reader catching the writer (see the RtAudio backend).
constexpr uint32_t kCaptureFragmentBlocks = 1;
// Every wait on the server is bounded: one that does not answer must not hold the UI thread.
constexpr pa_usec_t kServerWaitMicroseconds = 3'000'000;
constexpr const char* kNoAnswer = "the sound server did not answer";

// Holds the main loop's lock, which every callback on its thread runs under.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// One connection to the server. A failed one stays failed; the system makes a new one.
class Connection {
public:
    // Raises kNoDriver with the server's reason when no server answers in time.
    static std::shared_ptr<Connection> open() {
        auto connection = std::shared_ptr<Connection>(new Connection());
        connection->connect();
        return connection;
    }

    ~Connection() {
        // The thread ends first, so no callback runs while the context goes.
        pa_threaded_mainloop_stop(loop_);
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(loop_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pa_threaded_mainloop* loop() const noexcept { return loop_; }
    pa_context* context() const noexcept { return context_; }

    // The rest need the lock.
    bool failed() const { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); }
    std::string reason() const { return pa_strerror(pa_context_errno(context_)); }

    // Waits on the main loop (releasing its lock meanwhile) until done() holds; false when the
    // server took too long.
    template <class Done> bool waitFor(Done done) {
        bool late = false;
        const auto expire = [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
            auto* self = static_cast<Connection*>(user);
            self->late_ = true;
            pa_threaded_mainloop_signal(self->loop_, 0);
        };
        late_ = false;
        pa_time_event* timer =
            pa_context_rttime_new(context_, pa_rtclock_now() + kServerWaitMicroseconds, expire, this);
        while (!done() && !(late = late_))
            pa_threaded_mainloop_wait(loop_);
        if (timer) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
        return !late || done();
    }

    // Waits for an operation whose callback signals the loop; true when it completed.
    bool finish(pa_operation* operation) {
        if (!operation) return false;
        waitFor([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (!done) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

    static void signal(void* connection) {
        pa_threaded_mainloop_signal(static_cast<Connection*>(connection)->loop_, 0);
    }

private:
    Connection() : loop_(pa_threaded_mainloop_new()) {
        if (!loop_) runtime::raise(err::kNoDriver, kSource);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
        if (!context_) {
            pa_threaded_mainloop_free(loop_);
            runtime::raise(err::kNoDriver, kSource);
        }
        pa_context_set_state_callback(
            context_, [](pa_context*, void* user) { signal(user); }, this);
    }

    void connect() {
        // A client that starts a server of its own would hide that the user's server is missing.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            runtime::raise(err::kNoDriver, kSource, reason());
        if (pa_threaded_mainloop_start(loop_) < 0) runtime::raise(err::kNoDriver, kSource);
        LoopLock lock(loop_);
        const bool answered = waitFor([&] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (!answered) runtime::raise(err::kNoDriver, kSource, kNoAnswer);
        if (failed()) runtime::raise(err::kNoDriver, kSource, reason());
    }

    pa_threaded_mainloop* loop_;
    pa_context* context_ = nullptr;
    bool late_ = false; // under the lock
};

class PulseStream final : public DeviceStream {
public:
    PulseStream(std::shared_ptr<Connection> connection, std::string device, Direction direction)
        : connection_(std::move(connection)), device_(std::move(device)), direction_(direction) {}
    ~PulseStream() override { close(); }

    void open(LoopingBuffer& buffer, int32_t framesPerBlock) override {
        close();
        buffer_ = &buffer;
        frameBytes_ = static_cast<size_t>(buffer.channels()) * sizeof(int16_t);
        failed_.store(false);
        LoopLock lock(connection_->loop());
        if (connection_->failed()) runtime::raise(err::kNoDriver, kSource, connection_->reason());
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(buffer.sampleRate()),
                                  static_cast<uint8_t>(buffer.channels())};
        stream_ = pa_stream_new(connection_->context(), kClientName, &spec, nullptr);
        if (!stream_) runtime::raise(err::kNoDriver, kSource, connection_->reason());
        pa_stream_set_state_callback(stream_, &PulseStream::onState, this);
        const auto block = static_cast<uint32_t>(static_cast<size_t>(framesPerBlock) * frameBytes_);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(-1);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        // Corked until start; latency adjusted so the server's own buffering follows these sizes. A record
        // stream connects running and is corked once ready: connected corked, it left its source at the
        // latency it had (a sink's monitor with nothing else asking renders up to 2 s ahead), and the
        // first block after the start waited for that.
        const bool capture = direction_ == Direction::Capture;
        const auto flags =
            static_cast<pa_stream_flags_t>((capture ? 0 : PA_STREAM_START_CORKED) | PA_STREAM_ADJUST_LATENCY);
        const char* device = device_.c_str();
        int connected = 0;
        if (capture) {
            attr.fragsize = block * kCaptureFragmentBlocks;
            pa_stream_set_read_callback(stream_, &PulseStream::onRead, this);
            connected = pa_stream_connect_record(stream_, device, &attr, flags);
        } else {
            attr.tlength = block * kServerBlocks;
            // The server's own request size (a quarter of the queue) is kept: a whole block would
            // leave the sink no latency of its own (the server splits the queue less two requests
            // between sink and stream), and it would then wake far more often.
            // Playback starts as soon as a block is queued, and after a starved main loop plays again
            // as soon as one arrives.
            attr.prebuf = block;
            pa_stream_set_write_callback(stream_, &PulseStream::onWrite, this);
            connected = pa_stream_connect_playback(stream_, device, &attr, flags, nullptr, nullptr);
        }
        const bool answered = connected == 0 && connection_->waitFor([&] {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
        if (connected == 0 && pa_stream_get_state(stream_) == PA_STREAM_READY) {
            // Until start its blocks are dropped (not running), and the cork soon ends them.
            if (capture) cork();
            return;
        }
        const std::string reason = connected == 0 && !answered ? kNoAnswer : connection_->reason();
        release();
        runtime::raise(err::kNoDriver, kSource, reason);
    }

    void close() noexcept override {
        if (!stream_) return;
        LoopLock lock(connection_->loop());
        release();
    }

    void start() override {
        if (!stream_) runtime::raise(err::kInvalidCall, kSource);
        LoopLock lock(connection_->loop());
        if (lost()) runtime::raise(err::kGeneric, kSource, reason_);
        // What an earlier run left queued on the server would play before the new blocks.
        if (direction_ == Direction::Playback)
            connection_->finish(pa_stream_flush(stream_, &PulseStream::onSuccess, connection_.get()));
        running_ = true;
        if (!connection_->finish(pa_stream_cork(stream_, 0, &PulseStream::onSuccess, connection_.get()))) {
            running_ = false;
            runtime::raise(err::kGeneric, kSource, lost() ? reason_ : std::string(kNoAnswer));
        }
        if (direction_ == Direction::Playback) fill(pa_stream_writable_size(stream_));
    }

    void stop() noexcept override {
        if (!stream_) return;
        // Callbacks run under the lock, so once it is held none is inside the buffer.
        LoopLock lock(connection_->loop());
        running_ = false;
        // A corked stream moves no data, so the main loop's thread sleeps until the next start.
        if (!lost()) cork();
    }

    bool lost() const noexcept override { return failed_.load(std::memory_order_acquire); }
    std::string lossReason() const override { return lost() ? reason_ : std::string(); }

private:
    // Under the lock: asks the server to cork the stream, without waiting for its answer.
    void cork() noexcept {
        if (pa_operation* operation = pa_stream_cork(stream_, 1, nullptr, nullptr))
            pa_operation_unref(operation);
    }

    // Under the lock.
    void release() noexcept {
        running_ = false;
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        // Disconnecting does not drain, so nothing here waits for the server.
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }

    static void onSuccess(pa_stream*, int, void* connection) { Connection::signal(connection); }

    static void onState(pa_stream* stream, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        // Our own disconnect clears this callback first, so an end seen here is the server's.
        if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && !self->lost()) {
            self->running_ = false;
            self->reason_ = self->connection_->reason();
            self->failed_.store(true, std::memory_order_release);
        }
        Connection::signal(self->connection_.get());
    }

    static void onRead(pa_stream* stream, size_t, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        for (;;) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
            // A hole in the stream (no data where bytes are counted) is heard as silence.
            if (self->running_)
                self->buffer_->deviceCapture(static_cast<const int16_t*>(data),
                                             static_cast<int32_t>(bytes / self->frameBytes_));
            pa_stream_drop(stream);
        }
    }

    static void onWrite(pa_stream*, size_t bytes, void* user) {
        static_cast<PulseStream*>(user)->fill(bytes);
    }

    void fill(size_t bytes) noexcept {
        if (!running_) return;
        while (bytes >= frameBytes_) {
            void* data = nullptr;
            size_t size = bytes;
            if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data) return;
            size = std::min(size, bytes);
            size -= size % frameBytes_;
            if (size == 0) {
                pa_stream_cancel_write(stream_);
                return;
            }
            buffer_->devicePlay(static_cast<int16_t*>(data), static_cast<int32_t>(size / frameBytes_));
            if (pa_stream_write(stream_, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= size;
        }
    }

    std::shared_ptr<Connection> connection_;
    std::string device_;
    Direction direction_;
    LoopingBuffer* buffer_ = nullptr;
    size_t frameBytes_ = sizeof(int16_t);
    pa_stream* stream_ = nullptr;
    // Under the lock; the UI thread reads reason_ only once failed_ says it is written.
    bool running_ = false;
    std::string reason_;
    std::atomic<bool> failed_{false};
};

// What one listing gathers on the main loop's thread.
struct Listing {
    Connection* connection;
    std::string defaultSink;
    std::string defaultSource;
    DeviceListBuilder playback;
    DeviceListBuilder capture;
};

class PulseSoundSystem final : public HostSoundSystem {
public:
    explicit PulseSoundSystem(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {
        enumerate();
    }

    std::vector<DeviceEntry> PlaybackDevices() override { return playback_; }
    std::vector<DeviceEntry> CaptureDevices() override { return capture_; }

    std::unique_ptr<PlaybackDevice> CreatePlaybackDevice(const std::string& id) override {
        requireListed(playback_, id, kSource);
        return std::make_unique<ServerPlaybackDevice>(streams(id, Direction::Playback), hub());
    }
    std::unique_ptr<CaptureDevice> CreateCaptureDevice(const std::string& id) override {
        requireListed(capture_, id, kSource);
        return std::make_unique<ServerCaptureDevice>(streams(id, Direction::Capture), hub());
    }

    // A connection that failed (the server went away) stays failed: a server that came back is
    // reached through a new one. Streams of the old one keep it until they are closed.
    void RefreshDevices() override {
        bool usable = false;
        if (connection_) {
            LoopLock lock(connection_->loop());
            usable = !connection_->failed();
        }
        if (!usable) {
            connection_.reset();
            try {
                connection_ = Connection::open();
            } catch (const runtime::RuntimeError&) {
            }
        }
        enumerate();
    }

private:
    // A device's streams stay on the connection it was made on, even after a refresh made a new one.
    StreamMaker streams(const std::string& id, Direction direction) const {
        return [connection = connection_, id, direction] {
            return std::make_unique<PulseStream>(connection, id, direction);
        };
    }

    void enumerate() {
        playback_.clear();
        capture_.clear();
        if (!connection_) return;
        LoopLock lock(connection_->loop());
        if (connection_->failed()) return;
        pa_context* context = connection_->context();
        Listing listing{connection_.get(), {}, {}, {}, {}};
        const auto onServer = [](pa_context*, const pa_server_info* info, void* user) {
            auto* l = static_cast<Listing*>(user);
            if (info && info->default_sink_name) l->defaultSink = info->default_sink_name;
            if (info && info->default_source_name) l->defaultSource = info->default_source_name;
            Connection::signal(l->connection);
        };
        const auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* user) {
            auto* l = static_cast<Listing*>(user);
            if (eol == 0 && info)
                l->playback.add({describe(info->description, info->name), info->name},
                                l->defaultSink == info->name);
            Connection::signal(l->connection);
        };
        const auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* user) {
            auto* l = static_cast<Listing*>(user);
            if (eol == 0 && info)
                l->capture.add({describe(info->description, info->name), info->name},
                               l->defaultSource == info->name);
            Connection::signal(l->connection);
        };
        // The defaults come first: each list puts its default at the front as it is read.
        if (!connection_->finish(pa_context_get_server_info(context, onServer, &listing))) return;
        if (!connection_->finish(pa_context_get_sink_info_list(context, onSink, &listing))) return;
        if (!connection_->finish(pa_context_get_source_info_list(context, onSource, &listing))) return;
        playback_ = listing.playback.take();
        capture_ = listing.capture.take();
    }

    static std::string describe(const char* description, const char* name) {
        return description && *description ? description : name;
    }

    std::shared_ptr<Connection> connection_;
    std::vector<DeviceEntry> playback_;
    std::vector<DeviceEntry> capture_;
};

} // namespace

std::unique_ptr<SoundSystem> createPulseSoundSystem() {
    return std::make_unique<PulseSoundSystem>(Connection::open());
}

} // namespace sound
