#include "ModuleFile.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Header = ElfW(Ehdr);
using SegmentHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

// e_machine's offset, the same in both classes.
constexpr std::size_t MACHINE_OFFSET = 18;

class File {
public:
    explicit File(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    std::uint64_t Size() const
    {
        struct stat info = {};
        return ::fstat(m_fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    }
    // Reads up to `size` bytes at `offset`; returns how many the file had.
    std::size_t ReadSome(std::uint64_t offset, void* to, std::size_t size) const
    {
        auto* bytes = static_cast<char*>(to);
        std::size_t read = 0;
        while (read < size) {
            const ssize_t got = ::pread(m_fd, bytes + read, size - read, static_cast<off_t>(offset + read));
            if (got <= 0)
                break;
            read += static_cast<std::size_t>(got);
        }
        return read;
    }
    // Reads `size` bytes at `offset`; false when the file has fewer.
    bool Read(std::uint64_t offset, void* to, std::size_t size) const { return ReadSome(offset, to, size) == size; }

private:
    int m_fd;
};

struct Machine {
    unsigned char elfClass;
    unsigned char data;
    std::uint16_t machine;

    bool operator==(const Machine&) const = default;
};

// What this process runs as, from its own executable's header, mapped at the start of its image.
Machine OwnMachine()
{
    static const char anchor = 0;
    Dl_info info{};
    if (::dladdr(&anchor, &info) == 0 || !info.dli_fbase)
        return {ELFCLASSNONE, ELFDATANONE, EM_NONE};
    Header own;
    std::memcpy(&own, info.dli_fbase, sizeof own);
    return {own.e_ident[EI_CLASS], own.e_ident[EI_DATA], own.e_machine};
}

std::string MachineName(std::uint16_t machine)
{
    switch (machine) {
    case EM_X86_64:
        return "x86-64";
    case EM_386:
        return "i386";
    case EM_AARCH64:
        return "aarch64";
    case EM_ARM:
        return "arm";
    case EM_RISCV:
        return "riscv";
    case EM_PPC64:
        return "ppc64";
    case EM_PPC:
        return "ppc";
    case EM_S390:
        return "s390x";
    case EM_MIPS:
        return "mips";
    case EM_LOONGARCH:
        return "loongarch";
    default:
        return "machine " + std::to_string(machine);
    }
}

// The machine's name; with its word size and byte order when `other` has the same name.
std::string Describe(const Machine& machine, const Machine& other)
{
    std::string name = MachineName(machine.machine);
    if (machine.machine == other.machine)
        name += std::string(" (") + (machine.elfClass == ELFCLASS32 ? "32" : "64") + "-bit, " +
                (machine.data == ELFDATA2MSB ? "big" : "little") + "-endian)";
    return name;
}

std::string Damaged(const std::string& why)
{
    return "is damaged (" + why + ")";
}

// a + b * c, or false when it does not fit.
bool End(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t& end)
{
    std::uint64_t product = 0;
    return !__builtin_mul_overflow(b, c, &product) && !__builtin_add_overflow(a, product, &end);
}

}  // namespace

std::string ModuleFileFault(const std::string& path)
{
    const File file(path);
    // One that cannot be opened is left to dlopen, which names the reason.
    if (!file.IsOpen())
        return {};
    const std::uint64_t size = file.Size();
    if (size == 0)
        return Damaged("empty");
    std::array<unsigned char, EI_NIDENT + 4> start{};
    const std::size_t got = file.ReadSome(0, start.data(), start.size());
    if (got < SELFMAG || std::memcmp(start.data(), ELFMAG, SELFMAG) != 0)
        return Damaged("not a shared object");
    const std::string cut = "cut off after " + std::to_string(size) + " of ";
    if (got < start.size())
        return Damaged(cut + "at least " + std::to_string(sizeof(Header)) + " bytes");

    const unsigned char elfClass = start[EI_CLASS];
    const unsigned char data = start[EI_DATA];
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) || (data != ELFDATA2LSB && data != ELFDATA2MSB))
        return Damaged("not a shared object");
    const unsigned first = start[MACHINE_OFFSET], second = start[MACHINE_OFFSET + 1];
    const Machine module{elfClass, data,
                         static_cast<std::uint16_t>(data == ELFDATA2MSB ? first << 8 | second : second << 8 | first)};
    const Machine own = OwnMachine();
    if (own.machine != EM_NONE && module != own)
        return "is built for " + Describe(module, own) + ", not for " + Describe(own, module) + " like the game";

    // From here on the file's class and byte order are this process's own.
    Header header;
    if (!file.Read(0, &header, sizeof header))
        return Damaged(cut + "at least " + std::to_string(sizeof header) + " bytes");
    const std::string malformed = Damaged("its headers are malformed");
    if (header.e_phentsize != sizeof(SegmentHeader) ||
        (header.e_shoff != 0 && header.e_shentsize != sizeof(SectionHeader)))
        return malformed;
    std::uint64_t needed = sizeof header;
    std::uint64_t end = 0;
    if (!End(header.e_phoff, header.e_phnum, sizeof(SegmentHeader), end))
        return malformed;
    needed = std::max(needed, end);
    // A module stripped of its section headers has none; else the table comes last, so a file cut
    // off anywhere loses at least part of it, and its end is the file's whole size.
    if (header.e_shoff != 0) {
        std::uint64_t sections = header.e_shnum;
        SectionHeader zeroth;
        // More than SHN_LORESERVE sections: the first entry holds the count.
        if (sections == 0 && file.Read(header.e_shoff, &zeroth, sizeof zeroth))
            sections = zeroth.sh_size;
        if (!End(header.e_shoff, std::max<std::uint64_t>(sections, 1), sizeof(SectionHeader), end))
            return malformed;
        needed = std::max(needed, end);
    }
    if (needed <= size) {
        std::vector<SegmentHeader> segments(header.e_phnum);
        if (!file.Read(header.e_phoff, segments.data(), segments.size() * sizeof(SegmentHeader)))
            return malformed;
        for (const SegmentHeader& segment : segments) {
            if (!End(segment.p_offset, segment.p_filesz, 1, end))
                return malformed;
            needed = std::max(needed, end);
        }
    }
    if (needed > size)
        return Damaged(cut + std::to_string(needed) + " bytes");
    return {};
}

std::string FindModuleFile(const std::vector<std::string>& folders, const char* file, std::string& looked)
{
    for (const std::string& folder : folders) {
        const std::string candidate = folder + '/' + file;
        struct stat info = {};
        if (::stat(candidate.c_str(), &info) == 0)
            return candidate;
        looked += (looked.empty() ? "" : " or ") + folder;
    }
    return {};
}

OpenedModule OpenModuleFile(const std::string& path)
{
    OpenedModule opened;
    // Checked first: dlopen would crash on a file cut off short.
    opened.damage = ModuleFileFault(path);
    if (!opened.damage.empty())
        return opened;
    opened.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!opened.handle) {
        const char* why = ::dlerror();
        opened.loadError = why ? why : "unknown error";
    }
    return opened;
}
