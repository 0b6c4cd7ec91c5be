// The server's streams read from pactl's JSON listing, and its stream events taken through libpulse.
#include "e2e/harness/SoundStreams.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

enum class StreamKind { Capture, Playback };

// One stream on the server: a source output (capture) or a sink input (playback).
struct ServerStream {
    uint32_t index = 0;
    pid_t owner = 0; // the client's application.process.id; 0 when it names none
    bool corked = false;
};

const char* listName(StreamKind kind) {
    return kind == StreamKind::Capture ? "source-outputs" : "sink-inputs";
}

// The server's streams of the kind; nullopt when pactl cannot list them within the bound (a server that is
// stopped does not answer).
std::optional<std::vector<ServerStream>> serverStreams(StreamKind kind) {
    std::string out;
    // pactl ends its JSON without a newline, and a helper's output is read a line at a time.
    if (runHelper({"sh", "-c", std::string("pactl -f json list ") + listName(kind) + " && echo"}, &out) != 0)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out));
    if (!document.isArray()) return std::nullopt;
    std::vector<ServerStream> streams;
    for (const QJsonValue& v : document.array()) {
        const QJsonObject o = v.toObject();
        ServerStream s;
        s.index = static_cast<uint32_t>(o.value("index").toInteger());
        s.corked = o.value("corked").toBool();
        s.owner = static_cast<pid_t>(
            o.value("properties").toObject().value("application.process.id").toString().toLongLong());
        streams.push_back(s);
    }
    return streams;
}

} // namespace

std::string StreamCount::text() const {
    return std::to_string(capture) + " capture + " + std::to_string(playback) + " playback (" +
           std::to_string(corked) + " corked)";
}

std::optional<StreamCount> streamsOf(pid_t pid) {
    StreamCount count;
    for (const StreamKind kind : {StreamKind::Capture, StreamKind::Playback}) {
        const auto streams = serverStreams(kind);
        if (!streams) return std::nullopt;
        for (const ServerStream& s : *streams) {
            if (s.owner != pid) continue;
            ++(kind == StreamKind::Capture ? count.capture : count.playback);
            count.corked += s.corked;
        }
    }
    return count;
}

std::optional<StreamCount> waitForStreams(pid_t pid, const StreamCount& wanted,
                                          std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const auto count = streamsOf(pid);
        if ((count && *count == wanted) || Clock::now() > deadline) return count;
        std::this_thread::sleep_for(100ms);
    }
}

// The server's events on a threaded main loop of libpulse: each new playback stream is asked for its
// information at once, while a stream that lives longer than a moment is still there to tell.
struct PlaybackStreamWatch::Connection {
    Connection() : loop(pa_threaded_mainloop_new()) {
        if (!loop) throw HarnessError("no PulseAudio main loop");
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "nerix-e2e-stream-watch");
        if (!context || pa_threaded_mainloop_start(loop) < 0) {
            end();
            throw HarnessError("no PulseAudio context");
        }
        pa_threaded_mainloop_lock(loop);
        pa_context_set_state_callback(context, &Connection::stateChanged, this);
        pa_context_set_subscribe_callback(context, &Connection::told, this);
        const bool connecting = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        pa_threaded_mainloop_unlock(loop);
        // Subscribed once the server has confirmed it: only then is no stream missed.
        const auto deadline = Clock::now() + kBound;
        while (connecting && !subscribed.load() && !failed.load() && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        if (!subscribed.load()) {
            end();
            throw HarnessError("the sound server's events cannot be had");
        }
    }
    ~Connection() { end(); }

    void end() {
        if (context) {
            pa_threaded_mainloop_lock(loop);
            pa_context_disconnect(context);
            pa_threaded_mainloop_unlock(loop);
        }
        if (loop) pa_threaded_mainloop_stop(loop);
        if (context) pa_context_unref(context);
        if (loop) pa_threaded_mainloop_free(loop);
        context = nullptr;
        loop = nullptr;
    }

    static void stateChanged(pa_context* c, void* self) {
        auto* me = static_cast<Connection*>(self);
        const pa_context_state_t state = pa_context_get_state(c);
        if (state == PA_CONTEXT_READY) {
            if (pa_operation* o =
                    pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SINK_INPUT, &Connection::subscribedNow, me))
                pa_operation_unref(o);
            else
                me->failed.store(true);
        } else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
            me->failed.store(true);
        }
    }

    static void subscribedNow(pa_context*, int success, void* self) {
        auto* me = static_cast<Connection*>(self);
        (success ? me->subscribed : me->failed).store(true);
    }

    // A question of the stream's information, which knows the stream it asked about.
    struct Asking {
        Connection* connection;
        uint32_t index;
        bool answered = false;
    };

    static void told(pa_context* c, pa_subscription_event_type_t event, uint32_t index, void* self) {
        if ((event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT ||
            (event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_NEW)
            return;
        auto* me = static_cast<Connection*>(self);
        // Kept until the end: an answer may still be on its way when the watch ends.
        me->questions.push_back(std::make_unique<Asking>(Asking{me, index}));
        if (pa_operation* o =
                pa_context_get_sink_input_info(c, index, &Connection::answered, me->questions.back().get()))
            pa_operation_unref(o);
    }

    // Called with the stream's information, then once more at the end of the answer (or with none, when
    // the stream has gone already).
    static void answered(pa_context*, const pa_sink_input_info* info, int last, void* question) {
        auto* asking = static_cast<Asking*>(question);
        if (info) {
            const char* id = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
            asking->connection->add(
                {asking->index, id ? static_cast<pid_t>(std::atol(id)) : 0, info->corked != 0});
            asking->answered = true;
        }
        if (last && !asking->answered) asking->connection->add({asking->index, 0, false});
    }

    void add(const ServerStream& stream) {
        const std::lock_guard lock(mutex);
        made.push_back({stream, Clock::now()});
    }

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::atomic<bool> subscribed{false}, failed{false};
    std::vector<std::unique_ptr<Asking>> questions; // the main loop's own
    const Clock::time_point start = Clock::now();
    mutable std::mutex mutex;
    struct Made {
        ServerStream stream;
        Clock::time_point at;
    };
    std::vector<Made> made;
};

PlaybackStreamWatch::PlaybackStreamWatch() : connection_(std::make_unique<Connection>()) {}

PlaybackStreamWatch::~PlaybackStreamWatch() = default;

int PlaybackStreamWatch::madeBy(pid_t pid) const {
    const std::lock_guard lock(connection_->mutex);
    return static_cast<int>(std::count_if(connection_->made.begin(), connection_->made.end(),
                                          [&](const Connection::Made& m) { return m.stream.owner == pid; }));
}

int PlaybackStreamWatch::unowned() const {
    return madeBy(0);
}

std::string PlaybackStreamWatch::made() const {
    const std::lock_guard lock(connection_->mutex);
    std::string all;
    for (const Connection::Made& m : connection_->made) {
        const auto tenths =
            std::chrono::duration_cast<std::chrono::milliseconds>(m.at - connection_->start).count() / 100;
        all += (all.empty() ? "#" : ", #") + std::to_string(m.stream.index) + " by " +
               std::to_string(m.stream.owner) + " at " + std::to_string(tenths / 10) + "." +
               std::to_string(tenths % 10) + " s";
    }
    return all.empty() ? "none" : all;
}

} // namespace e2e
