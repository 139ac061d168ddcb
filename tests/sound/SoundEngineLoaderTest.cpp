#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "RecordingSoundOutput.h"
#include "SoundEngineLoader.h"

namespace {

namespace fs = std::filesystem;

struct LoadCase {
    const char* name;
    // Folders relative to the test's build folder, searched in this order.
    std::vector<std::string> folders;
    // A part of the one-line message; empty: loads.
    std::string error;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoundEngineLoaderTest : public testing::TestWithParam<LoadCase> {
protected:
    static void SetUpTestSuite()
    {
        const fs::path broken = fs::path(VELMORA_TEST_MODULES) / "engine-broken";
        fs::create_directories(broken);
        std::ofstream(broken / SOUND_ENGINE_FILE) << "not a shared object\n";
    }
};

TEST_P(SoundEngineLoaderTest, LoadsTheFirstModuleFoundOrSaysWhyNot)
{
    const LoadCase& c = GetParam();
    std::vector<std::string> folders;
    for (const std::string& folder : c.folders)
        folders.push_back(std::string(VELMORA_TEST_MODULES) + "/" + folder);
    const SoundEngineLoad load = LoadSoundEngine(folders);
    if (c.error.empty()) {
        ASSERT_NE(load.factory, nullptr) << load.error;
        EXPECT_EQ(load.error, "");
        SoundEngineConfig config;
        config.soundfont = "FluidR3_GM.sf2";
        const std::unique_ptr<SoundOutput> output(load.factory(config));
        const auto* recording = dynamic_cast<const RecordingSoundOutput*>(output.get());
        ASSERT_NE(recording, nullptr);
        EXPECT_EQ(recording->preloads, std::vector<std::int32_t>{14});
        ASSERT_NE(load.midiFactory, nullptr);
        MidiInputConfig midi;
        midi.route = MidiInputConfig::Route::Port;
        midi.port = "20:0";
        std::string error;
        EXPECT_EQ(load.midiFactory(midi, error), nullptr);
        EXPECT_EQ(error, "20:0");
        return;
    }
    EXPECT_EQ(load.factory, nullptr);
    EXPECT_EQ(load.midiFactory, nullptr);
    EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SoundEngineLoaderTest,
    testing::Values(LoadCase{"Current", {"engine-current"}, ""},
                    LoadCase{"FirstFolderWithoutModule", {"nowhere", "engine-current"}, ""},
                    LoadCase{"FirstModuleWins", {"engine-old", "engine-current"}, "belongs to another version"},
                    LoadCase{"WithoutMidiInput", {"engine-sound-only"}, "belongs to another version"},
                    LoadCase{"NoModule", {"nowhere", "nor-here"}, "velmora-engine.so is not in "},
                    LoadCase{"NotASharedObject", {"engine-broken"}, "engine-broken/velmora-engine.so is damaged"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// A damaged copy of a real module, as a broken download, a full disk or another machine's package
// leaves it: dlopen would map a cut-off file and crash on the first page past its end.
struct DamageCase {
    const char* name;
    // Turns the module's bytes into the damaged file's.
    std::function<void(std::string&)> damage;
    // A part of the one-line message; empty: loads.
    std::string error;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

const ElfW(Ehdr) & Header(const std::string& bytes)
{
    return *reinterpret_cast<const ElfW(Ehdr)*>(bytes.data());
}

// Where the module's last loaded segment ends in the file.
std::size_t LoadedEnd(const std::string& bytes)
{
    std::size_t end = 0;
    for (int i = 0; i < Header(bytes).e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, bytes.data() + Header(bytes).e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD)
            end = std::max<std::size_t>(end, segment.p_offset + segment.p_filesz);
    }
    return end;
}

auto CutTo(std::function<std::size_t(const std::string&)> size)
{
    return [size](std::string& bytes) { bytes.resize(size(bytes)); };
}

void SetMachine(std::string& bytes, unsigned char elfClass, unsigned char data, std::uint16_t machine)
{
    bytes[EI_CLASS] = static_cast<char>(elfClass);
    bytes[EI_DATA] = static_cast<char>(data);
    // e_machine lies at the same offset in both classes, in the file's byte order.
    const bool big = data == ELFDATA2MSB;
    bytes[18] = static_cast<char>(big ? machine >> 8 : machine & 0xff);
    bytes[19] = static_cast<char>(big ? machine & 0xff : machine >> 8);
}

class DamagedModuleTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedModuleTest, IsRefusedInOneLineBeforeItIsLoaded)
{
    const DamageCase& c = GetParam();
    std::ifstream source(VELMORA_REAL_MODULE, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(source), {}};
    ASSERT_GT(bytes.size(), sizeof(ElfW(Ehdr)));
    c.damage(bytes);
    const fs::path folder = fs::path(VELMORA_TEST_MODULES) / (std::string("damaged-") + c.name);
    fs::create_directories(folder);
    std::ofstream(folder / SOUND_ENGINE_FILE, std::ios::binary | std::ios::trunc) << bytes;

    const SoundEngineLoad load = LoadSoundEngine({folder.string()});
    if (c.error.empty()) {
        EXPECT_NE(load.factory, nullptr) << load.error;
        EXPECT_NE(load.midiFactory, nullptr);
        EXPECT_EQ(load.error, "");
        return;
    }
    EXPECT_EQ(load.factory, nullptr);
    EXPECT_EQ(load.midiFactory, nullptr);
    const std::string path = (folder / SOUND_ENGINE_FILE).string();
    EXPECT_EQ(load.error.rfind("the sound engine " + path + " is ", 0), 0) << load.error;
    EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(", the game is silent: reinstall velmora"), std::string::npos) << load.error;
    EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
}

INSTANTIATE_TEST_SUITE_P(
    Modules, DamagedModuleTest,
    testing::Values(
        DamageCase{"Intact", [](std::string&) {}, ""},
        DamageCase{"Empty", CutTo([](const std::string&) { return 0; }), "is damaged (empty)"},
        DamageCase{"NotElf", [](std::string& b) { b.replace(0, 4, "#!/b"); }, "is damaged (not a shared object)"},
        DamageCase{"CutInMagic", CutTo([](const std::string&) { return 3; }), "is damaged (not a shared object)"},
        DamageCase{"CutInHeader", CutTo([](const std::string&) { return 40; }), "is damaged (cut off after 40 of "},
        DamageCase{"CutInProgramHeaders", CutTo([](const std::string& b) { return Header(b).e_phoff + 60; }),
                   "is damaged (cut off after "},
        DamageCase{"CutAt200000",
                   CutTo([](const std::string& b) { return std::min<std::size_t>(200000, b.size() / 2); }),
                   "is damaged (cut off after "},
        DamageCase{"CutInLastSegment", CutTo([](const std::string& b) { return LoadedEnd(b) - 1; }),
                   "is damaged (cut off after "},
        DamageCase{"CutInSectionHeaders", CutTo([](const std::string& b) { return b.size() - 1; }),
                   "is damaged (cut off after "},
        DamageCase{"Aarch64", [](std::string& b) { SetMachine(b, ELFCLASS64, ELFDATA2LSB, EM_AARCH64); },
                   "is built for aarch64, not for "},
        DamageCase{"I386", [](std::string& b) { SetMachine(b, ELFCLASS32, ELFDATA2LSB, EM_386); },
                   "is built for i386, not for "},
        DamageCase{"OtherClass",
                   [](std::string& b) { b[EI_CLASS] = b[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64; },
                   "-endian), not for "},
        DamageCase{"BigEndianPpc64", [](std::string& b) { SetMachine(b, ELFCLASS64, ELFDATA2MSB, EM_PPC64); },
                   "is built for ppc64, not for "}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
