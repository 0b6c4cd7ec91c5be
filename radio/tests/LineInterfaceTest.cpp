// The serial and parallel line interfaces on simulated ports: their line mappings, opening and closing,
// the serial event control's events, settings, and the parallel register with its bits and inversion.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/comm/MSComm.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/ShownMessages.h"
#include "radio/clsDDSParallelIF.h"
#include "radio/clsDDSSerialIF.h"
#include "radio/testing/PinBench.h"
#include "radio/testing/PinDecoders.h"

namespace {

class SerialLine : public ::testing::Test, protected pins::PinBench {
protected:
    // Holds the control's modem events until drain() is called, which stands in for the UI thread.
    runtime::PostQueue ui;
    comm::MSComm control{ports, ui};
    runtime::testing::ShownMessages messages;
    // Shares the bench's store, timing and simulated ports with the control, so the line and the
    // control open the same simulated devices.
    clsDDSSerialIF line{store, timing, ports};
};

TEST_F(SerialLine, MapsEachLevelToItsControlLine) {
    pins::SimSerialLines& com = ports.plugIn(1);
    line.Initialise();
    ASSERT_GT(line.OpenPort(false), 0);
    using L = pins::SimSerialLines;
    // After each action, every bit in set must be on and every bit in cleared off. IOUPD 1 and any
    // nonzero SDATA drop their lines, while -1 drives DTR as 0 does.
    const struct {
        const char* call;
        std::function<void()> act;
        uint8_t set, cleared;
    } cases[] = {
        {"IOUPD 1", [&] { line.IOUPD(1); }, 0, L::kDtr},
        {"IOUPD 0", [&] { line.IOUPD(0); }, L::kDtr, 0},
        {"IOUPD -1", [&] { line.IOUPD(-1); }, L::kDtr, 0},
        {"SDATA 0x40", [&] { line.SDATA(0x40); }, 0, L::kRts},
        {"SDATA 0", [&] { line.SDATA(0); }, L::kRts, 0},
        {"SCLCK 1", [&] { line.SCLCK(1); }, L::kBreak, 0},
        {"SCLCK 2", [&] { line.SCLCK(2); }, 0, L::kBreak}, // only bit 0 counts
        {"I2CInit", [&] { line.I2CInit(); }, L::kRts | L::kDtr, 0},
    };
    // All cases run in order on one open line, and each checks only its own bits, so what earlier
    // cases left on the other lines does not matter.
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(com.levels() & c.set, c.set) << c.call;
        EXPECT_EQ(com.levels() & c.cleared, 0) << c.call;
    }
}

TEST_F(SerialLine, I2CWritesOneTransactionOnRtsAndDtr) {
    ports.plugIn(1);
    line.Initialise();
    ASSERT_GT(line.OpenPort(false), 0);
    const std::array<uint8_t, 3> bytes{0xD2, 0x40, 0x07};
    // Three bytes at nine clocks each, eight data bits and an acknowledge, give the 27 pulses
    // checked below, all inside one transaction that ends with a stop.
    EXPECT_EQ(line.I2CSendSeq(bytes, 3), 0);
    const auto transactions = pins::decodeI2C(pins::twoWireSamples(trace, pins::wiring::serialI2C(1)));
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0].bytes, (std::vector<uint8_t>{0xD2, 0x40, 0x07}));
    EXPECT_EQ(transactions[0].clockPulses, 27u);
    EXPECT_TRUE(transactions[0].stopped);
}

TEST_F(SerialLine, OpensOncePerPortAndClosesInPollMode) {
    ports.plugIn(3);
    line.setPortNo(3);
    line.Initialise();
    EXPECT_EQ(line.GetEncoderBits(), 0); // no port yet
    const int32_t handle = line.OpenPort(false);
    ASSERT_GT(handle, 0);
    // A second open in either mode hands back the existing handle, and the device sees only one
    // open.
    EXPECT_EQ(line.OpenPort(false), handle);
    EXPECT_EQ(line.OpenPort(true), handle);
    EXPECT_EQ(ports.opens(), 1);
    // Opening leaves DTR, RTS and break off: the chip sees update and data high, clock low.
    EXPECT_EQ(ports.device(3)->levels(), 0);
    // CTS reads as 0x10 and DSR as 0x20 in the encoder bits, as the event statuses further down
    // also show.
    ports.device(3)->setModemStatus(comm::kMsCtsOn | comm::kMsDsrOn);
    EXPECT_EQ(line.GetEncoderBits(), 0x30);
    // The first close reports 1 because a port was open. The second finds none and reports 0, and
    // the handle is then 0.
    EXPECT_EQ(line.ClosePort(), 1);
    EXPECT_EQ(line.ClosePort(), 0);
    EXPECT_EQ(line.hComm(), 0);
    // Closed: nothing moves and nothing fails.
    const std::size_t writes = trace.entries().size();
    line.SDATA(1);
    EXPECT_EQ(trace.entries().size(), writes);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SerialLine, APortThatDoesNotOpenGivesItsMessageAndNoHandle) {
    line.setPortNo(12);
    line.Initialise();
    EXPECT_EQ(line.OpenPort(false), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "clsDDSSerialIF:clsDDSSerialIF:OpenPort : PollMode : Unable to Open COM12\r\n"
              "Please Set valid COM port in Configuration, then Close and Restart");

    // Once a control is set, event mode opens through it. A failure then adds a third line to the
    // message and drops the PollMode tag.
    line.setMSCommCtl(&control);
    EXPECT_EQ(line.OpenPort(true), 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1], "clsDDSSerialIF:clsDDSSerialIF:OpenPort : Unable to Open COM12\r\n"
                                 "Please Set valid COM port in Configuration, then Close and Restart\r\n"
                                 "clsDDSSerialIF:clsDDSSerialIF:OpenPort:0");
}

TEST_F(SerialLine, RestoresItsPortNotBelowOneAndSavesOnlyOnceInitialised) {
    line.setRxName("RXModel.Test");
    // Nothing is saved before Initialise, so the store stays empty.
    line.SaveSettings();
    EXPECT_EQ(store.size(), 0u);
    store.SaveSetting("NerixSDR", "RXModel.Test", "PortNo", "0");
    store.SaveSetting("NerixSDR", "RXModel.Test", "SerialWaitTime", "0.0001");
    line.Initialise();
    // A saved port number of 0 is raised to 1 when restored.
    EXPECT_EQ(line.PortNo(), 1);
    EXPECT_DOUBLE_EQ(line.WaitTime(), 0.0001);
    line.setPortNo(4);
    line.SaveSettings();
    EXPECT_EQ(store.GetSetting("NerixSDR", "RXModel.Test", "PortNo"), "4");
}

TEST_F(SerialLine, Out16FramesWithoutTheSettleWait) {
    ports.plugIn(1);
    line.setWaitTime(0.0001); // 1000 ticks
    line.Initialise();
    ASSERT_GT(line.OpenPort(false), 0);
    // Clears the trace of the writes made while opening, keeping the line levels, so only Out16's
    // own writes are counted.
    trace.clearKeepingState();
    line.Out16(0x2287);
    const auto writes = trace.writesTo("COM1");
    ASSERT_EQ(writes.size(), 51u);
    EXPECT_LT(writes[1].time - writes[0].time, 1000);        // update low, clock low: no wait between
    EXPECT_GE(writes[3].time - writes[2].time, 1000);        // each bit's changes wait
    // The 50 ticks allow a little slack on top of the single clock wait that precedes the final
    // update.
    EXPECT_LT(writes[50].time - writes[49].time, 1000 + 50); // only the last clock's wait before update
    // Samples the three lines of COM1 as the chip would and decodes them as one frame carrying the
    // 16-bit word.
    const auto frames = pins::decodeAd9835(pins::threeWireSamples(trace, pins::wiring::serialThreeWire(1)));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].word, 0x2287);
}

TEST_F(SerialLine, EventModeOpensThroughTheControlAndRaisesItsInputChanges) {
    struct Handler : comm::OnCommHandler {
        std::vector<comm::ModemEvent> events;
        comm::MSComm* control = nullptr;
        std::vector<int16_t> commEvents;
        void OnComm(const comm::ModemEvent& e) override {
            events.push_back(e);
            // Reads the control's CommEvent inside the callback, to check that it matches the
            // event being raised at that moment.
            commEvents.push_back(control->CommEvent());
        }
    } handler;
    handler.control = &control;
    control.setHandler(&handler);
    pins::SimSerialLines& com2 = ports.plugIn(2);
    line.setPortNo(2);
    line.setMSCommCtl(&control);
    line.Initialise();
    const int32_t handle = line.OpenPort(true);
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(control.PortOpen());
    EXPECT_EQ(control.CommPort(), 2);
    EXPECT_EQ(control.Settings(), "1200,n,8,1");
    EXPECT_EQ(control.InputMode(), 1);
    EXPECT_EQ(handle, control.CommID());

    // The lines go through the control's port.
    line.SCLCK(1);
    EXPECT_EQ(com2.levels() & pins::SimSerialLines::kBreak, pins::SimSerialLines::kBreak);

    // Changes reach the handler only when the UI thread drains, with the status after each change.
    com2.changeModemStatus(comm::kMsCtsOn);
    com2.changeModemStatus(comm::kMsCtsOn | comm::kMsDsrOn);
    com2.changeModemStatus(0);
    EXPECT_TRUE(handler.events.empty());
    // Three status changes yield four events. The last change drops CTS and DSR together, and each
    // line raises its own event.
    EXPECT_EQ(ui.drain(), 4u);
    ASSERT_EQ(handler.events.size(), 4u);
    // The pairs are the event code (3 for CTS, 4 for DSR) and the status after that change.
    // Dropping CTS first leaves 0x20, then dropping DSR leaves 0x00.
    const std::pair<int16_t, int32_t> expected[] = {{3, 0x10}, {4, 0x30}, {3, 0x20}, {4, 0x00}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(handler.events[i].commEvent, expected[i].first);
        EXPECT_EQ(handler.events[i].modemStatus, expected[i].second);
        EXPECT_EQ(handler.commEvents[i], expected[i].first);
    }

    // Events still queued when the port closes are never raised; the watch has stopped.
    com2.changeModemStatus(comm::kMsCtsOn);
    // Closing a port that was opened through the control reports 0, whereas the poll-mode close
    // above reported 1. The watch on the device also stops.
    EXPECT_EQ(line.ClosePort(), 0);
    EXPECT_FALSE(control.PortOpen());
    EXPECT_FALSE(com2.watched());
    // The CTS event queued before the close is taken off the queue but never reaches the handler.
    ui.drain();
    EXPECT_EQ(handler.events.size(), 4u);

    // Poll mode gives the control's port up before opening its own.
    control.setPortOpen(true);
    // Poll mode closes the control's port before it opens the device itself.
    EXPECT_GT(line.OpenPort(false), 0);
    EXPECT_FALSE(control.PortOpen());
    EXPECT_TRUE(com2.isOpen());
}

TEST_F(SerialLine, TheControlDropsEventsOfASwappedPortAndOutlivesNoEvent) {
    struct Count : comm::OnCommHandler {
        int n = 0;
        void OnComm(const comm::ModemEvent&) override { ++n; }
    } count;
    pins::SimSerialLines& com1 = ports.plugIn(1);
    ports.plugIn(2);
    {
        comm::MSComm c(ports, ui);
        c.setHandler(&count);
        c.setPortOpen(true);
        // This event comes from COM1 while the control is watching port 1.
        com1.changeModemStatus(comm::kMsDsrOn);
        EXPECT_THROW(c.setCommPort(2), runtime::RuntimeError); // not while open
        c.setPortOpen(false);
        c.setCommPort(2);
        c.setPortOpen(true);
        // The COM1 event is drained after the swap to port 2 and is dropped, because it belongs to
        // the old port.
        EXPECT_EQ(ui.drain(), 1u);
        EXPECT_EQ(count.n, 0);
        ports.device(2)->changeModemStatus(comm::kMsCtsOn);
    }
    // The control is gone; its queued event is dropped, not raised on a dead object.
    EXPECT_EQ(ui.drain(), 1u);
    EXPECT_EQ(count.n, 0);
    EXPECT_FALSE(ports.device(2)->isOpen());
}

class ParallelLine : public ::testing::Test, protected pins::PinBench {
protected:
    // Collects every byte written to the simulated parallel port at the given address, in order.
    std::vector<uint8_t> writes(int address = 888) const {
        std::vector<uint8_t> out;
        for (const auto& e : trace.writesTo(pins::SimParallelPort::deviceName(address)))
            out.push_back(e.levels);
        return out;
    }

    clsDDSParallelIF line{store, timing, lpt};
};

TEST_F(ParallelLine, InitialiseWritesTheStartStateThroughTheShadow) {
    line.Initialise();
    // The start state ends with bits 1 and 2 set and bit 0 clear.
    EXPECT_EQ(writes(), (std::vector<uint8_t>{0x04, 0x04, 0x06}));
}

TEST_F(ParallelLine, LevelsBitsAndInversion) {
    const struct {
        const char* what;
        int32_t data, clock, update;
        bool inverted;
        std::function<void(clsDDSParallelIF&)> act;
        uint8_t expected;
    } cases[] = {
        {"update 1 inverted clears bit 2", 0, 1, 2, true, [](auto& l) { l.IOUPD(1); }, 0x00},
        {"update 0 inverted sets bit 2", 0, 1, 2, true, [](auto& l) { l.IOUPD(0); }, 0x04},
        {"bit number 9 is bit 1", 0, 1, 9, false, [](auto& l) { l.IOUPD(1); }, 0x02},
        {"data 0x80 sets the data bit", 0, 1, 2, false, [](auto& l) { l.SDATA(0x80); }, 0x01},
        {"update 2 sets the update bit", 0, 1, 2, false, [](auto& l) { l.IOUPD(2); }, 0x04},
        {"clock -1 is low", 0, 1, 2, false, [](auto& l) { l.SCLCK(-1); }, 0x00},
        {"two lines on one bit", 5, 5, 2, false, [](auto& l) { l.SCLCK(1), l.SDATA(0); }, 0x00},
        {"bit 7", 7, 1, 2, false, [](auto& l) { l.SDATA(1); }, 0x80},
    };
    // Each case uses a fresh line whose shadow byte starts at zero. The line writes its whole
    // shadow rather than reading the port, so bits left by earlier cases on the shared port never
    // carry over; the 0x02 expected after 0x04 shows this.
    for (const auto& c : cases) {
        clsDDSParallelIF l(store, timing, lpt);
        l.setSDATABitNo(c.data);
        l.setSCLCKBitNo(c.clock);
        l.setIOUPDBitNo(c.update);
        l.setInverting(c.inverted);
        c.act(l);
        EXPECT_EQ(lpt.levels(888), c.expected) << c.what;
    }
    // The setter reduces bit number 9 to 1, just as the writes above do.
    line.setIOUPDBitNo(9);
    EXPECT_EQ(line.IOUPDBitNo(), 1);
}

// Names a port address beyond 16 bits, 0x10000, and checks that it raises.
TEST_F(ParallelLine, AnyPortAddressIsWrittenAndAFailingPortRaisesAtEveryChange) {
    line.setPortAddress(0xD800);
    line.SDATA(1);
    EXPECT_EQ(lpt.levels(0xD800), 0x01);
    // ClosePort reports 0 and leaves the register usable. The next write keeps the data bit,
    // giving 0x03.
    EXPECT_EQ(line.ClosePort(), 0);
    line.SCLCK(1);
    EXPECT_EQ(lpt.levels(0xD800), 0x03);
    line.setPortAddress(0x10000);
    EXPECT_THROW(line.SDATA(0), runtime::RuntimeError);
    line.setPortAddress(888);
    lpt.failWith(runtime::err::kFileNotFound);
    // A failing port raises at every change, not only at the first.
    for (int i = 0; i < 2; ++i) {
        try {
            line.IOUPD(1);
            ADD_FAILURE() << "no error";
        } catch (const runtime::RuntimeError& e) {
            EXPECT_EQ(e.Number(), runtime::err::kFileNotFound);
        }
    }
}

TEST_F(ParallelLine, SettingsRoundTripInTheirOrder) {
    line.setRxName("RXModel.Test");
    store.SaveSetting("NerixSDR", "RXModel.Test", "PortAddress", "632");
    store.SaveSetting("NerixSDR", "RXModel.Test", "Inverting", "True");
    store.SaveSetting("NerixSDR", "RXModel.Test", "IOUPDBitNo", "9");
    store.SaveSetting("NerixSDR", "RXModel.Test", "SDATABitNo", "3");
    line.Initialise();
    EXPECT_EQ(line.PortAddress(), 632);
    EXPECT_TRUE(line.Inverting());
    // The saved bit number 9 is restored as 1. SCLCKBitNo is not saved here, so it keeps 1.
    EXPECT_EQ(line.IOUPDBitNo(), 1);
    EXPECT_EQ(line.SDATABitNo(), 3);
    EXPECT_EQ(line.SCLCKBitNo(), 1);
    // Update 1 inverted clears bit 1, data 0 inverted sets bit 3, clock 1 inverted clears bit 1 again.
    EXPECT_EQ(writes(632), (std::vector<uint8_t>{0x00, 0x08, 0x08}));
    line.SaveSettings();
    EXPECT_EQ(store.GetSetting("NerixSDR", "RXModel.Test", "IOUPDBitNo"), "1");
    // ParallelWaitTime was never set, yet it is saved with its value written as 5E-06.
    EXPECT_EQ(store.GetSetting("NerixSDR", "RXModel.Test", "ParallelWaitTime"), "5E-06");
}

} // namespace
