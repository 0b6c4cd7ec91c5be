// The private-profile service: what a write changes and leaves, how files of either encoding and either
// line end read, the read cap, and the writes it refuses.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <filesystem>
#include <locale>
#include <sys/stat.h>
#include <vector>

#include "platform/profile/IniFile.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/testing/TempFolder.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/RuntimeError.h"

using namespace profile;
using profile::testing::TempFolder;

namespace {

// One read test: the file's bytes, the section and key asked for, and the text the read must
// return; the name also becomes the test's suffix through the instantiation's name lambda.
struct ReadCase {
    const char* name;
    std::string bytes;
    const char* section;
    const char* key;
    std::string expected; // UTF-8
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterized over ReadCase, so each file shape runs and fails as its own named test.
class PrivateProfileRead : public ::testing::TestWithParam<ReadCase> {};

} // namespace

TEST_P(PrivateProfileRead, FindsTheValue) {
    TempFolder dir;
    const auto& c = GetParam();
    const std::string file = dir.write("f.ini", c.bytes);
    // Each case is read twice, once by a single GetPrivateProfileString call and once through a
    // ProfileBatch opened on the same file, so both paths must agree on line ends, letter case,
    // blanks, quotes and encoding.
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", file), c.expected);
    ProfileBatch batch(file);
    EXPECT_EQ(batch.read(c.section, c.key, "dflt"), c.expected);
}

// In "Windows1252Bytes" the file is not valid UTF-8 and the read must still hand back UTF-8, so
// the expected text differs from the stored bytes; in "Latin1SectionAndKey" the section and key
// are asked for in UTF-8 and in another letter case than the single bytes stored.
INSTANTIATE_TEST_SUITE_P(
    Files, PrivateProfileRead,
    ::testing::Values(
        ReadCase{"CrLf", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "2"},
        ReadCase{"LfOnly", "[A]\nk=1\n[B]\nk=2\n", "B", "k", "2"},
        ReadCase{"NoFinalLineBreak", "[A]\r\nk=1\r\n[B]\r\nk=last", "B", "k", "last"},
        ReadCase{"SectionsOutOfOrder", "[Z]\r\nk=z\r\n[A]\r\nk=a\r\n[M]\r\nk=m\r\n", "A", "k", "a"},
        ReadCase{"SectionLetterCase", "[MainBand]\r\nCaption=x\r\n", "mainband", "caption", "x"},
        ReadCase{"KeyLetterCase", "[S]\r\nSaveRecordingsPath=/tmp\r\n", "S", "SaveRecordingspath", "/tmp"},
        ReadCase{"BlanksAroundKeyAndValue", "[S]\r\n  k  =  v w  \r\n", "S", "k", "v w"},
        ReadCase{"EnclosingQuotesDropped", "[S]\r\nk=\"quoted\"\r\n", "S", "k", "quoted"},
        ReadCase{"FirstOfTwoSections", "[S]\r\nk=1\r\n[S]\r\nk=2\r\n", "S", "k", "1"},
        ReadCase{"EmptyValue", "[S]\r\nk=\r\n", "S", "k", ""},
        ReadCase{"MissingKey", "[S]\r\nother=1\r\n", "S", "k", "dflt"},
        ReadCase{"MissingSection", "[S]\r\nk=1\r\n", "T", "k", "dflt"},
        ReadCase{"KeyOfAnotherSection", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", "dflt"},
        ReadCase{"CommentIsNotAKey", "[S]\r\n;k=1\r\n", "S", "k", "dflt"},
        ReadCase{"Windows1252Bytes", "[S]\r\nk=Caf\xE9 \x80\r\n", "S", "k", "Caf\xC3\xA9 \xE2\x82\xAC"},
        ReadCase{"Utf8Bytes", "[S]\r\nk=Caf\xC3\xA9\r\n", "S", "k", "Caf\xC3\xA9"},
        ReadCase{"Latin1SectionAndKey", "[\xC4nderung]\r\n\xFC=1\r\n", "\xC3\xA4NDERUNG", "\xC3\x9C", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that does not exist is no error for a read: the default comes back.
TEST(PrivateProfile, MissingFileGivesTheDefault) {
    TempFolder dir;
    EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", dir.file("none.ini")), "dflt");
}

// The cap counts characters, not bytes: exact holds 2047 characters in 4094 bytes and reads back
// whole.
TEST(PrivateProfile, ReadsAreCutAt2047Characters) {
    TempFolder dir;
    // Two-byte characters, so a byte count would cut in the wrong place.
    std::string exact, longer;
    for (int i = 0; i < 2047; ++i)
        exact += "\xC3\xA9";
    // longer adds one more two-byte character and three ASCII ones, 2051 characters in all, so a
    // cut at 2047 characters ends exactly where exact ends.
    longer = exact + "\xC3\xA9xyz";
    const std::string file = dir.write("f.ini", "[S]\r\nexact=" + exact + "\r\nlong=" + longer + "\r\n");
    EXPECT_EQ(GetPrivateProfileString("S", "exact", "", file), exact);
    EXPECT_EQ(GetPrivateProfileString("S", "long", "", file), exact);
    // The default passed in is cut the same way as a value found in the file.
    EXPECT_EQ(GetPrivateProfileString("S", "none", longer, file), exact);
}

namespace {

// One write test: the file before, the write, and the whole file expected after it, byte for byte.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class PrivateProfileWrite : public ::testing::TestWithParam<WriteCase> {};

} // namespace

// Three checks per write: it reports Ok, the file matches the expected bytes exactly, and a read
// returns the value written.
TEST_P(PrivateProfileWrite, ChangesOnlyWhatItMust) {
    TempFolder dir;
    const auto& c = GetParam();
    const std::string file = dir.write("f.ini", c.before);
    ASSERT_EQ(WritePrivateProfileString(c.section, c.key, c.value, file), ProfileStatus::Ok);
    EXPECT_EQ(TempFolder::readFile(file), c.after);
    // The read must return the value unchanged, so no value in the table has blanks at its ends or
    // enclosing quotes, which a read strips.
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", file), c.value);
}

// In "ReplacesInPlace" section "a" and key "K" find "[A]" and "k=old" despite the case; the line
// takes the key as the write spells it ("K=new"), while the blanks of "x = 1 " on the other line
// stay; "Windows1252FileStaysWindows1252" gets its new line in the file's single-byte encoding.
INSTANTIATE_TEST_SUITE_P(
    Files, PrivateProfileWrite,
    ::testing::Values(
        WriteCase{"ReplacesInPlace", "; remark\r\n[A]\r\nx = 1 \r\nk=old\r\ny=2\r\n[B]\r\nk=b\r\n", "a", "K",
                  "new", "; remark\r\n[A]\r\nx = 1 \r\nK=new\r\ny=2\r\n[B]\r\nk=b\r\n"},
        WriteCase{"KeepsLfLines", "[A]\nk=old\nz=9\n", "A", "k", "new", "[A]\nk=new\nz=9\n"},
        WriteCase{"AppendsKeyAfterTheLastKeyOfItsSection", "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n", "A", "n", "v",
                  "[A]\r\nk=1\r\nn=v\r\n\r\n[B]\r\nk=2\r\n"},
        WriteCase{"AppendsKeyToEmptySection", "[A]\r\n[B]\r\n", "A", "n", "v", "[A]\r\nn=v\r\n[B]\r\n"},
        WriteCase{"AppendsAfterTheLastKeyPastRemarksBetweenKeys",
                  "[A]\r\nk=1\r\n; note\r\nj=2\r\n\r\n; end\r\n[B]\r\n", "A", "n", "v",
                  "[A]\r\nk=1\r\n; note\r\nj=2\r\nn=v\r\n\r\n; end\r\n[B]\r\n"},
        WriteCase{"AppendsBeforeTheRemarksOfASectionWithoutKeys", "[A]\r\n; r\r\n[B]\r\n", "A", "n", "v",
                  "[A]\r\nn=v\r\n; r\r\n[B]\r\n"},
        WriteCase{"FindsANonAsciiSectionAndKeyInAnotherCase", "[\xC3\x89t\xC3\xA9]\r\n\xC3\x84=1\r\n",
                  "\xC3\xA9T\xC3\x89", "\xC3\xA4", "2", "[\xC3\x89t\xC3\xA9]\r\n\xC3\xA4=2\r\n"},
        WriteCase{"AppendsSection", "[A]\r\nk=1\r\n", "B", "n", "v", "[A]\r\nk=1\r\n[B]\r\nn=v\r\n"},
        WriteCase{"AppendsSectionAfterLastLineWithoutBreak", "[A]\r\nk=1", "B", "n", "v",
                  "[A]\r\nk=1\r\n[B]\r\nn=v\r\n"},
        WriteCase{"ReplacesLastLineWithoutBreak", "[A]\r\nk=1", "A", "k", "2", "[A]\r\nk=2"},
        WriteCase{"CreatesFile", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        WriteCase{"Windows1252FileStaysWindows1252", "[S]\r\nold=Caf\xE9\r\n", "S", "new",
                  "\xC3\xBC \xE2\x82\xAC", "[S]\r\nold=Caf\xE9\r\nnew=\xFC \x80\r\n"},
        WriteCase{"Utf8FileStaysUtf8", "[S]\r\nold=Caf\xC3\xA9\r\n", "S", "new", "\xC3\xBC",
                  "[S]\r\nold=Caf\xC3\xA9\r\nnew=\xC3\xBC\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// No character is lost to a "?": the whole file becomes UTF-8, and the other values read the same.
TEST(PrivateProfile, CharacterWindows1252CannotHoldTurnsTheFileIntoUtf8) {
    // The file starts out in the single-byte encoding, with one such character in each value.
    TempFolder dir;
    const std::string file = dir.write("f.ini", "[S]\r\nk=\xE9\r\nother=Caf\xE9\r\n");
    ASSERT_EQ(WritePrivateProfileString("S", "k", "\xE2\x86\x92", file), ProfileStatus::Ok); // an arrow
    // A value that encoding cannot hold makes the write convert every line to UTF-8, so "other"
    // changes its bytes on disk while the next read gives the same text.
    EXPECT_EQ(TempFolder::readFile(file), "[S]\r\nk=\xE2\x86\x92\r\nother=Caf\xC3\xA9\r\n");
    EXPECT_EQ(GetPrivateProfileString("S", "other", "", file), "Caf\xC3\xA9");
}

// Line breaks in a value give BadValue; '=', a line break, a bracket or an empty key give BadKey;
// ']', a line break or an empty section give BadSection.
TEST(PrivateProfile, RefusesWhatWouldInjectKeysOrSections) {
    TempFolder dir;
    const std::string before = "[S]\r\nk=1\r\n";
    const std::string file = dir.write("f.ini", before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        ProfileStatus status;
    };
    for (const Case& c :
         {Case{"S", "k", "1\r\nevil=1", ProfileStatus::BadValue},
          Case{"S", "k", "1\n[Other]", ProfileStatus::BadValue}, Case{"S", "a=b", "1", ProfileStatus::BadKey},
          Case{"S", "a\nb", "1", ProfileStatus::BadKey}, Case{"S", "[T]", "1", ProfileStatus::BadKey},
          Case{"S", "", "1", ProfileStatus::BadKey}, Case{"S]x", "k", "1", ProfileStatus::BadSection},
          Case{"S\r\n[T", "k", "1", ProfileStatus::BadSection},
          Case{"", "k", "1", ProfileStatus::BadSection}}) {
        // The key and value are printed with a failure to tell the cases apart.
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, file), c.status) << c.key << c.value;
    }
    // None of the refused writes touched the file, checked once after all of them.
    EXPECT_EQ(TempFolder::readFile(file), before);
}

// Mode 0444 leaves the file unwritable; the write reports ReadOnly, not IoError, and the old value
// still reads.
TEST(PrivateProfile, ReadOnlyFileIsRefusedAndKept) {
    TempFolder dir;
    const std::string file = dir.write("f.ini", "[S]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", file), ProfileStatus::ReadOnly);
    EXPECT_EQ(TempFolder::readFile(file), "[S]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", file), "1");
}

// A file the next read would refuse is never written: a band plan or theme so grown would load as
// defaults. One of exactly the size a read takes is written.
TEST(PrivateProfile, AWriteThatWouldPassTheReadLimitIsRefusedAndKept) {
    TempFolder dir;
    const std::string head = "[S]\r\nk=1\r\n;";
    // The file is padded with semicolons to exactly kIniFileLimit bytes; the padding is one remark
    // line, so it adds no key.
    const std::string before = head + std::string(kIniFileLimit - head.size(), ';');
    const std::string file = dir.write("f.bpl", before);
    // "k=1" to "k=22" grows the file by one byte past the limit, so the write is refused.
    EXPECT_EQ(WritePrivateProfileString("S", "k", "22", file), ProfileStatus::TooLarge);
    EXPECT_EQ(std::string(describe(ProfileStatus::TooLarge)),
              "it would grow larger than settings and band plan files ever are");
    // The first write keeps the size, but the second adds a line "m=3", so commitChanges refuses
    // the whole batch and neither change reaches the file.
    ProfileBatch batch(file);
    ASSERT_EQ(batch.write("S", "k", "2"), ProfileStatus::Ok);
    ASSERT_EQ(batch.write("S", "m", "3"), ProfileStatus::Ok);
    EXPECT_EQ(batch.commitChanges(), ProfileStatus::TooLarge);
    EXPECT_EQ(TempFolder::readFile(file), before);

    // Emptying k shrinks the file by one byte; writing "2" back brings it to exactly
    // kIniFileLimit, which is accepted, so the limit itself is allowed.
    EXPECT_EQ(WritePrivateProfileString("S", "k", "", file), ProfileStatus::Ok);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", file), ProfileStatus::Ok);
    EXPECT_EQ(std::filesystem::file_size(file), kIniFileLimit);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", file), "2");
}

TEST(PrivateProfile, WriteKeepsTheFilesPermissions) {
    TempFolder dir;
    const std::string file = dir.write("f.ini", "[S]\r\nk=1\r\n");
    // Mode 0640 is no default mode, so finding it after the write shows the write carried it over.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(WritePrivateProfileString("S", "k", "2", file), ProfileStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A path whose folders do not exist gives IoError.
TEST(PrivateProfile, FileInMissingFolderIsAnError) {
    TempFolder dir;
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", dir.file("no/such/f.ini")), ProfileStatus::IoError);
}

// 18 sections of 40 keys, 720 writes, are held in the batch; nothing reaches the disk until
// commit.
TEST(ProfileBatch, ManyWritesAreOneReplaceAndReadBackBeforeCommit) {
    TempFolder dir;
    const std::string file = dir.write("plan.bpl", "[MainBand]\r\nCaption=Old\r\n");
    ProfileBatch batch(file);
    for (int s = 0; s < 18; ++s) {
        for (int k = 0; k < 40; ++k)
            ASSERT_EQ(
                batch.write("SubBand." + std::to_string(s), "Key" + std::to_string(k), std::to_string(s * k)),
                ProfileStatus::Ok);
    }
    // "caption" in lower case finds the existing "Caption" line, which a read by the file's
    // spelling then answers with "New".
    EXPECT_EQ(batch.write("MainBand", "caption", "New"), ProfileStatus::Ok);
    // Before commit the batch answers from its own writes, in any letter case: section 17, key 39
    // holds 17 × 39 = 663.
    EXPECT_EQ(batch.read("subband.17", "KEY39", ""), "663");
    EXPECT_EQ(TempFolder::readFile(file), "[MainBand]\r\nCaption=Old\r\n"); // nothing on disk yet
    ASSERT_EQ(batch.commit(), ProfileStatus::Ok);
    // A commit leaves nothing pending.
    EXPECT_FALSE(batch.pending());
    EXPECT_EQ(GetPrivateProfileString("MainBand", "Caption", "", file), "New");
    EXPECT_EQ(GetPrivateProfileString("SubBand.17", "Key39", "", file), "663");
    EXPECT_EQ(GetPrivateProfileString("SubBand.0", "Key0", "", file), "0");
}

// Keys added one after another land in the order written, after the keys already there and before the
// remarks that close the section; the first of two lines of one key still answers.
TEST(ProfileBatch, KeysAddedInTurnKeepTheirOrderAndTheSectionsRemarks) {
    TempFolder dir;
    // Section A holds k and, in another case, the same key as K, then a remark that closes the
    // section.
    const std::string file = dir.write("f.ini", "[A]\r\nk=1\r\nK=dup\r\n; end of A\r\n[B]\r\nb=1\r\n");
    ProfileBatch batch(file);
    for (const char* key : {"x", "y", "z"})
        ASSERT_EQ(batch.write("a", key, key), ProfileStatus::Ok);
    // The write to "k" changes only the first of the two lines; "K=dup" stays, and x, y and z
    // follow it in the order written, before the remark.
    ASSERT_EQ(batch.write("A", "k", "2"), ProfileStatus::Ok);
    ASSERT_EQ(batch.commit(), ProfileStatus::Ok);
    EXPECT_EQ(TempFolder::readFile(file),
              "[A]\r\nk=2\r\nK=dup\r\nx=x\r\ny=y\r\nz=z\r\n; end of A\r\n[B]\r\nb=1\r\n");
}

// A batch finds the section it wrote last without a lookup: writes that go from section to section and
// back, new sections among them and a value that turns the file into UTF-8 midway, land where they belong.
TEST(ProfileBatch, WritesFromSectionToSectionLandInTheirOwn) {
    TempFolder dir;
    // The file starts in the single-byte encoding.
    const std::string file = dir.write("f.ini", "[A]\r\na=\xE9\r\n[B]\r\nb=1\r\n");
    ProfileBatch batch(file);
    // The write of z's value cannot be held in that encoding, so on commit a's line is converted
    // to UTF-8 as well; C is new and created once, and "c" then finds it; "b" is replaced in place
    // while "y" is appended after it.
    const std::vector<std::array<const char*, 3>> writes{{"A", "x", "1"},        {"B", "y", "2"},
                                                         {"A", "z", "\xD0\x94"}, {"C", "c", "3"},
                                                         {"B", "b", "4"},        {"c", "d", "5"}};
    for (const auto& [section, key, value] : writes)
        ASSERT_EQ(batch.write(section, key, value), ProfileStatus::Ok);
    ASSERT_EQ(batch.commit(), ProfileStatus::Ok);
    EXPECT_EQ(TempFolder::readFile(file),
              "[A]\r\na=\xC3\xA9\r\nx=1\r\nz=\xD0\x94\r\n[B]\r\nb=4\r\ny=2\r\n[C]\r\nc=3\r\nd=5\r\n");
}

// A section found in one document names nothing in another: a write through it is refused.
TEST(IniDocument, AWriteToASectionOfAnotherDocumentIsRefused) {
    // big has three sections and small one, so the handle for big's third section names nothing in
    // small.
    const IniDocument big = IniDocument::fromBytes("[A]\r\n[B]\r\n[C]\r\n");
    IniDocument small = IniDocument::fromBytes("[A]\r\n");
    const auto c = big.findSection("C");
    ASSERT_TRUE(c);
    try {
        // set with that handle throws RuntimeError with kInvalidCall, and small stays as it was.
        small.set(*c, "k", "v");
        FAIL() << "no error raised";
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.Number(), runtime::err::kInvalidCall);
    }
    EXPECT_EQ(small.toBytes(), "[A]\r\n");
}

TEST(ProfileBatch, ReadsBackBeforeCommitWhatTheFileWillGive) {
    TempFolder dir;
    // The file does not exist yet; the batch creates it on commit.
    const std::string file = dir.file("f.ini");
    ProfileBatch batch(file);
    // Blanks around the section and key are dropped, so the file gets "[S]" and "quoted"; the
    // value is stored as written, quotes and blanks included.
    ASSERT_EQ(batch.write(" S ", " quoted ", "\"q\""), ProfileStatus::Ok);
    ASSERT_EQ(batch.write("S", "spaced", "  v  "), ProfileStatus::Ok);
    // Reads before the commit already strip the quotes and blanks, as a read of the committed file
    // does: "q" and "v".
    const std::string quotedBefore = batch.read("S", "quoted", ""),
                      spacedBefore = batch.read("S", "spaced", "");
    ASSERT_EQ(batch.commit(), ProfileStatus::Ok);
    EXPECT_EQ(quotedBefore, GetPrivateProfileString("S", "quoted", "", file));
    EXPECT_EQ(spacedBefore, GetPrivateProfileString("S", "spaced", "", file));
    EXPECT_EQ(quotedBefore, "q");
    EXPECT_EQ(spacedBefore, "v");
    EXPECT_EQ(TempFolder::readFile(file), "[S]\r\nquoted=\"q\"\r\nspaced=  v  \r\n");
}

// What a band's save relies on: writes that leave a read-only file as it was read are no failure, and the
// file is not replaced; a write that changes it is refused as read-only.
TEST(ProfileBatch, CommitChangesReplacesTheFileOnlyWhenTheWritesChangeIt) {
    TempFolder dir;
    // The blanks around '=' mean the line's text would differ from a fresh "k=1", yet writing "1"
    // counts as no change.
    const std::string text = "[S]\r\nk = 1\r\n";
    const std::string file = dir.write("f.ini", text);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ProfileBatch same(file);
    ASSERT_EQ(same.write("S", "k", "1"), ProfileStatus::Ok);
    // The value read is unchanged, so commitChanges leaves the read-only file alone and reports
    // Ok.
    EXPECT_EQ(same.commitChanges(), ProfileStatus::Ok);
    ProfileBatch changed(file);
    ASSERT_EQ(changed.write("S", "k", "2"), ProfileStatus::Ok);
    // A changed value needs the file replaced, which the read-only mode refuses.
    EXPECT_EQ(changed.commitChanges(), ProfileStatus::ReadOnly);
    EXPECT_EQ(TempFolder::readFile(file), text);
}

TEST(ProfileBatch, NothingWrittenLeavesTheFileAlone) {
    TempFolder dir;
    // The batch is opened on a file that does not exist.
    ProfileBatch batch(dir.file("none.ini"));
    // A commit with no writes reports Ok and does not create the file.
    EXPECT_EQ(batch.commit(), ProfileStatus::Ok);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.ini")));
}

TEST(PrivateProfile, NumbersReadAndWriteTheSameUnderAGermanLocale) {
    // The test is skipped where the machine has no German locale, whose decimal separator is a
    // comma.
    const profile::testing::ScopedGermanLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale on this machine";
    TempFolder dir;
    const std::string file = dir.write("f.ini", "[S]\r\nhalf=2.5\r\nneg=-3.5\r\nbig=1234567\r\nbad=1,5\r\n");
    // 2.5 rounds to 2 and -3.5 to -4, so ties go to the even integer.
    EXPECT_EQ(GetPrivateProfileInt("S", "half", 0, file), 2); // half to even
    EXPECT_EQ(GetPrivateProfileInt("S", "neg", 0, file), -4);
    EXPECT_EQ(GetPrivateProfileInt("S", "big", 0, file), 1234567);
    EXPECT_EQ(GetPrivateProfileInt("S", "bad", 7, file), 7); // a comma is no decimal separator here
    EXPECT_EQ(GetPrivateProfileInt("S", "none", 7, file), 7);
    // CStr writes 0.25 with a point under this locale, and parseDouble reads the point back, so
    // numbers do not follow the locale either way.
    ASSERT_EQ(WritePrivateProfileString("S", "written", runtime::CStr(0.25), file), ProfileStatus::Ok);
    EXPECT_EQ(GetPrivateProfileString("S", "written", "", file), "0.25");
    EXPECT_EQ(runtime::parseDouble(GetPrivateProfileString("S", "half", "", file)), 2.5);
}
