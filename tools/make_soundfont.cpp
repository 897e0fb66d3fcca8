// Cuts a General MIDI soundfont down to the instruments that the game's music
// plays, so that the synthesizer loads a tenth of it:
//
//   make_soundfont <full.sf2> <out.sf2> <piece.mid>...
//
// The instruments wanted are read from the pieces themselves: every bank and
// program that sounds a note on some channel (the percussion channel, 10,
// plays bank 128), and the instrument the synthesizer would play in its place
// when the soundfont lacks one (bank 0 of the program; the standard drum kit).
// The cut file keeps those presets whole, with their zones, modulators,
// generators, instruments and samples as they were (each sample with the data
// around it), so the music sounds exactly as it does with the full soundfont.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Preset = std::pair<int, int>;  // bank, program

// Reads the whole file into memory and throws when it cannot be opened; an empty file gives an
// empty vector.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds an n-byte little-endian unsigned value from the last byte down, so bytes 34 12 with n 2
// give 0x1234; n must be at most 4 to fit the result.
uint32_t le(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

void putLe(Bytes& out, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Overwrites n bytes already in place at p with v, lowest byte first, the in-place counterpart of
// putLe.
void setLe(uint8_t* p, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// ---- the pieces ------------------------------------------------------------------

struct Reader {
    // A cursor over one track's bytes: byte() throws rather than read at or past end. Skips that
    // move pos directly are not checked here; the track loop simply stops once pos reaches or
    // passes end.
    const Bytes& data;
    size_t pos;
    size_t end;
    uint8_t byte()
    {
        if (pos >= end)
            throw std::runtime_error("a MIDI track ends in the middle of an event");
        return data[pos++];
    }
    // Reads a MIDI variable-length number, seven bits per byte, most significant first, a set top
    // bit meaning another byte follows: 81 00 gives 128. A fifth byte is refused.
    uint32_t varLen()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte();
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        throw std::runtime_error("a MIDI length is longer than four bytes");
    }
};

// A channel message, at its tick, in the order the player meets it.
struct ChannelEvent {
    // Absolute ticks from the start of the track, the sum of all deltas so far.
    uint32_t tick;
    // Position in the shared event list when pushed, counted across every track read so far.
    size_t order;
    uint8_t status;
    uint8_t a, b;
};

// The Reader is taken by value, so the caller's cursor is left where it was.
void readTrack(Reader r, std::vector<ChannelEvent>& events)
{
    uint32_t tick = 0;
    // Zero means no status byte seen yet; data bytes before one are refused below.
    uint8_t running = 0;
    while (r.pos < r.end) {
        tick += r.varLen();
        uint8_t status = r.byte();
        // Meta event: a type byte, then a length and that many bytes skipped. Running status is
        // kept across it.
        if (status == 0xFF) {
            r.byte();
            r.pos += r.varLen();
            continue;
        }
        // System exclusive: a length and that many bytes skipped, with running status kept.
        if (status == 0xF0 || status == 0xF7) {
            r.pos += r.varLen();
            continue;
        }
        uint8_t a = 0;
        // A byte with its top bit set is a new status and the first data byte follows; otherwise
        // that byte is itself the first data byte and the last status is reused.
        if (status & 0x80) {
            running = status;
            a = r.byte();
        } else if (running) {
            a = status;
            status = running;
        } else {
            throw std::runtime_error("a MIDI track uses running status before any status");
        }
        const uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte; every other message reaching
        // here reads two.
        const uint8_t b = kind == 0xC0 || kind == 0xD0 ? 0 : r.byte();
        events.push_back({tick, events.size(), status, a, b});
    }
}

// The presets that sound a note in a Standard MIDI File.
std::set<Preset> presetsPlayed(const std::string& path)
{
    const Bytes data = readFile(path);
    if (data.size() < 14 || std::memcmp(data.data(), "MThd", 4) != 0)
        throw std::runtime_error(path + " is not a Standard MIDI File");
    std::vector<ChannelEvent> events;
    // The header chunk's big-endian length is skipped, so pos lands on the first chunk after it.
    size_t pos = 8 + (size_t(data[4]) << 24 | size_t(data[5]) << 16 | size_t(data[6]) << 8 | data[7]);
    // Chunks other than MTrk are skipped whole; the walk ends when fewer than eight bytes remain.
    while (pos + 8 <= data.size()) {
        const size_t length = size_t(data[pos + 4]) << 24 | size_t(data[pos + 5]) << 16 | size_t(data[pos + 6]) << 8 |
                              data[pos + 7];
        if (pos + 8 + length > data.size())
            throw std::runtime_error(path + " is cut short");
        if (std::memcmp(&data[pos], "MTrk", 4) == 0)
            readTrack(Reader{data, pos + 8, pos + 8 + length}, events);
        pos += 8 + length;
    }
    // Events of all tracks were appended track by track, so the stable sort keeps, within one
    // tick, earlier tracks first and each track's own order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ChannelEvent& x, const ChannelEvent& y) { return x.tick < y.tick; });
    // Every channel starts on bank 0, program 0 until a message changes it.
    int bank[16] = {};
    int program[16] = {};
    std::set<Preset> played;
    for (const ChannelEvent& e : events) {
        const int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case 0xB0:
            // Only controller 0, the coarse bank select, sets the bank; controller 32 is not read.
            if (e.a == 0)
                bank[channel] = e.b;
            break;
        case 0xC0: program[channel] = e.a; break;
        case 0x90:
            // A note-on with velocity 0 is a note-off and adds nothing. Channel index 9 is channel
            // 10, reported as bank 128 whatever its bank select said.
            if (e.b > 0)
                played.insert({channel == 9 ? 128 : bank[channel], program[channel]});
            break;
        default: break;
        }
    }
    return played;
}

// ---- the soundfont ---------------------------------------------------------------

struct Chunk {
    // Points past the chunk's eight-byte header, at its first data byte.
    size_t offset = 0;  // of its data
    size_t size = 0;
};

// The chunks inside a LIST (or the RIFF) whose data is at [offset, offset + size).
std::map<std::string, Chunk> chunksIn(const Bytes& f, size_t offset, size_t size)
{
    std::map<std::string, Chunk> chunks;
    size_t pos = offset;
    // A chunk whose declared length runs past the enclosing range throws; a tail shorter than a
    // header ends the walk.
    while (pos + 8 <= offset + size) {
        const size_t length = le(&f[pos + 4], 4);
        if (pos + 8 + length > offset + size)
            throw std::runtime_error("the soundfont is cut short");
        std::string id(reinterpret_cast<const char*>(&f[pos]), 4);
        // A LIST is named with its list type appended, such as "LISTsdta"; a LIST shorter than
        // four bytes keeps the bare name.
        if (id == "LIST" && length >= 4)
            id += std::string(reinterpret_cast<const char*>(&f[pos + 8]), 4);
        // A repeated name keeps only its last chunk.
        chunks[id] = Chunk{pos + 8, length};
        // RIFF pads odd-sized chunk data with one byte that the length field does not count.
        pos += 8 + length + (length & 1);
    }
    return chunks;
}

// One table of the preset data: fixed-size records, the last a terminal one.
struct Table {
    const uint8_t* data = nullptr;
    size_t count = 0;
    size_t record = 0;
    // Bounds-checked, so a stray index read from the file throws instead of reading past the
    // table.
    const uint8_t* at(size_t i) const
    {
        if (i >= count)
            throw std::runtime_error("the soundfont's tables point outside themselves");
        return data + i * record;
    }
    // Reads an n-byte little-endian field at byte offset field of record i; u(3, 24, 2) reads two
    // bytes 24 into the fourth record.
    uint32_t u(size_t i, size_t field, int n) const { return le(at(i) + field, n); }
};

struct Soundfont {
    // The tables hold pointers into file's bytes, valid only while that buffer is not reallocated
    // or left behind by a copy.
    Bytes file;
    std::map<std::string, Chunk> top, sdta, pdta;
    Table phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
};

Soundfont parse(const std::string& path)
{
    Soundfont sf;
    sf.file = readFile(path);
    const Bytes& f = sf.file;
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(&f[8], "sfbk", 4) != 0)
        throw std::runtime_error(path + " is not a SoundFont 2 file");
    // The RIFF size counts the four bytes of "sfbk", hence minus 4; the minimum keeps the walk
    // within the bytes actually read.
    sf.top = chunksIn(f, 12, std::min<size_t>(le(&f[4], 4) - 4, f.size() - 12));
    if (!sf.top.count("LISTINFO") || !sf.top.count("LISTsdta") || !sf.top.count("LISTpdta"))
        throw std::runtime_error(path + " lacks its INFO, sdta or pdta list");
    const Chunk s = sf.top["LISTsdta"], p = sf.top["LISTpdta"];
    // Each list's data begins with its four-byte type, skipped here; subtracting 4 cannot wrap,
    // since chunksIn gives these names only to LISTs of at least four bytes.
    sf.sdta = chunksIn(f, s.offset + 4, s.size - 4);
    sf.pdta = chunksIn(f, p.offset + 4, p.size - 4);
    // The fixed record sizes of the SoundFont 2 preset-data tables.
    const std::pair<const char*, size_t> tables[] = {{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22},
                                                     {"ibag", 4},  {"imod", 10}, {"igen", 4}, {"shdr", 46}};
    Table* slots[] = {&sf.phdr, &sf.pbag, &sf.pmod, &sf.pgen, &sf.inst, &sf.ibag, &sf.imod, &sf.igen, &sf.shdr};
    for (size_t i = 0; i < 9; ++i) {
        const auto found = sf.pdta.find(tables[i].first);
        // Every table must hold whole records and at least one, the terminal record.
        if (found == sf.pdta.end() || found->second.size % tables[i].second != 0 ||
            found->second.size < tables[i].second)
            throw std::runtime_error(path + " has no valid " + tables[i].first + " table");
        *slots[i] = Table{&f[found->second.offset], found->second.size / tables[i].second, tables[i].second};
    }
    if (!sf.sdta.count("smpl"))
        throw std::runtime_error(path + " holds no samples");
    return sf;
}

// SoundFont 2 generator operators whose amount is an instrument index and a sample index.
constexpr uint16_t kInstrument = 41;
constexpr uint16_t kSampleId = 53;
constexpr size_t kSamplePad = 46;  // the zero points that follow every sample

// The cut: the records kept of each table, in their first order, rebuilt with
// their indices renumbered.
class Cut {
public:
    explicit Cut(const Soundfont& sf) : sf_(sf) {}

    void keepPresets(const std::set<Preset>& wanted)
    {
        // A preset header has its program at byte 20, bank at 22 and first bag at 24; the terminal
        // record is skipped, and matches are kept in file order.
        for (size_t p = 0; p + 1 < sf_.phdr.count; ++p)
            if (wanted.count({int(sf_.phdr.u(p, 22, 2)), int(sf_.phdr.u(p, 20, 2))}))
                presets_.push_back(p);
        // A preset's generators run from its first bag's generator index up to that of the next
        // header's first bag; bags 5 to 8 whose generators start at 12 and 30 give generators 12
        // through 29.
        for (size_t p : presets_)
            for (size_t g = sf_.pbag.u(sf_.phdr.u(p, 24, 2), 0, 2); g < sf_.pbag.u(sf_.phdr.u(p + 1, 24, 2), 0, 2); ++g)
                if (sf_.pgen.u(g, 0, 2) == kInstrument)
                    instruments_.insert(sf_.pgen.u(g, 2, 2));
        // The same walk over each kept instrument, whose bag index sits at byte 20 of its record.
        for (size_t i : instruments_)
            for (size_t g = sf_.ibag.u(sf_.inst.u(i, 20, 2), 0, 2); g < sf_.ibag.u(sf_.inst.u(i + 1, 20, 2), 0, 2); ++g)
                if (sf_.igen.u(g, 0, 2) == kSampleId)
                    keepSample(sf_.igen.u(g, 2, 2));
    }

    // Looks at the whole soundfont rather than at what keepPresets kept, so main can call it
    // before keeping.
    bool has(const Preset& preset) const
    {
        for (size_t p = 0; p + 1 < sf_.phdr.count; ++p)
            if (int(sf_.phdr.u(p, 22, 2)) == preset.first && int(sf_.phdr.u(p, 20, 2)) == preset.second)
                return true;
        return false;
    }
    size_t presetCount() const { return presets_.size(); }

    Bytes write() const
    {
        Bytes smpl, sm24, shdr;
        std::map<size_t, uint16_t> sampleIndex;
        // C++17 evaluates the right side of the assignment first, so the lowest kept sample gets
        // 0, the next 1, and so on.
        for (size_t s : samples_)
            sampleIndex[s] = uint16_t(sampleIndex.size());
        for (size_t s : samples_)
            copySample(s, sampleIndex, smpl, sm24, shdr);
        // The terminal sample record is copied from the source, keeping its name.
        shdr.insert(shdr.end(), sf_.shdr.at(sf_.shdr.count - 1), sf_.shdr.at(sf_.shdr.count - 1) + 46);
        setLe(&shdr[shdr.size() - 46 + 20], 0, 4);  // the terminal record's start, end and loop
        setLe(&shdr[shdr.size() - 46 + 24], 0, 12);

        std::map<size_t, uint16_t> instrumentIndex;
        for (size_t i : instruments_)
            instrumentIndex[i] = uint16_t(instrumentIndex.size());
        Bytes inst, ibag, imod, igen;
        // Instrument zones are renumbered through the sample map, preset zones through the
        // instrument map.
        zones(sf_.inst, 20, 22, std::vector<size_t>(instruments_.begin(), instruments_.end()), sf_.ibag, sf_.imod,
              sf_.igen, kSampleId, sampleIndex, inst, ibag, imod, igen);
        Bytes phdr, pbag, pmod, pgen;
        zones(sf_.phdr, 24, 38, presets_, sf_.pbag, sf_.pmod, sf_.pgen, kInstrument, instrumentIndex, phdr, pbag, pmod,
              pgen);

        Bytes sdta{'s', 'd', 't', 'a'};
        chunk(sdta, "smpl", smpl);
        // The 24-bit low bytes are written only when the source has them, as copySample filled
        // them only then.
        if (sf_.sdta.count("sm24"))
            chunk(sdta, "sm24", sm24);
        Bytes pdta{'p', 'd', 't', 'a'};
        for (const auto& [id, table] : std::initializer_list<std::pair<const char*, const Bytes*>>{
                 {"phdr", &phdr}, {"pbag", &pbag}, {"pmod", &pmod}, {"pgen", &pgen}, {"inst", &inst},
                 {"ibag", &ibag}, {"imod", &imod}, {"igen", &igen}, {"shdr", &shdr}})
            chunk(pdta, id, *table);
        // The INFO list is copied whole, its list type included, so chunk wraps it back into a
        // LIST.
        const Chunk info = sf_.top.at("LISTINFO");
        Bytes riff{'s', 'f', 'b', 'k'};
        chunk(riff, "LIST", Bytes(sf_.file.begin() + long(info.offset), sf_.file.begin() + long(info.offset + info.size)));
        chunk(riff, "LIST", sdta);
        chunk(riff, "LIST", pdta);
        Bytes out;
        chunk(out, "RIFF", riff);
        return out;
    }

private:
    // Rejects the terminal record and anything past it; a sample already kept returns at once,
    // which ends the recursion for a pair linking each other.
    void keepSample(size_t s)
    {
        if (s + 1 >= sf_.shdr.count)
            throw std::runtime_error("an instrument names a sample the soundfont lacks");
        if (!samples_.insert(s).second)
            return;
        const uint32_t type = sf_.shdr.u(s, 44, 2);
        // The mask drops the ROM flag, 0x8000; type 1 is a mono sample with no partner.
        if ((type & 0x7FFF) != 1)  // a stereo or linked sample brings its partner
            keepSample(sf_.shdr.u(s, 42, 2));
    }

    // A sample's points, with those around it that the synthesizer may read.
    void copySample(size_t s, const std::map<size_t, uint16_t>& index, Bytes& smpl, Bytes& sm24, Bytes& shdr) const
    {
        const Chunk data = sf_.sdta.at("smpl");
        // Sample data is 16-bit, two bytes per point.
        const size_t points = data.size / 2;
        const size_t start = sf_.shdr.u(s, 20, 4), end = sf_.shdr.u(s, 24, 4);
        if (start > end || end > points)
            throw std::runtime_error("a sample lies outside the soundfont's sample data");
        // Copies up to 46 points past the sample's end, as many as the source holds, then pads
        // with zeros to exactly 46: start 1000, end 1500 and 1520 points copy 520 points and add
        // 26 zeros.
        const size_t last = std::min(points, end + kSamplePad);
        const size_t at = smpl.size() / 2;
        smpl.insert(smpl.end(), sf_.file.begin() + long(data.offset + 2 * start),
                    sf_.file.begin() + long(data.offset + 2 * last));
        smpl.resize(2 * (at + (end - start) + kSamplePad), 0);
        if (sf_.sdta.count("sm24")) {
            const Chunk low = sf_.sdta.at("sm24");
            // One low byte per point over the same span; bytes past the sm24 chunk's end become 0.
            for (size_t i = start; i < start + (end - start) + kSamplePad; ++i)
                sm24.push_back(i < low.size ? sf_.file[low.offset + i] : 0);
        }
        const size_t record = shdr.size();
        shdr.insert(shdr.end(), sf_.shdr.at(s), sf_.shdr.at(s) + 46);
        // Start, end, loop start and loop end are shifted to the new position: start 1000, loop
        // start 1100 and at 300 give start 300, loop start 400.
        for (int field = 20; field <= 32; field += 4)
            setLe(&shdr[record + size_t(field)], uint32_t(le(&shdr[record + size_t(field)], 4) - start + at), 4);
        const auto link = index.find(sf_.shdr.u(s, 42, 2));
        // A link to a sample that was not kept becomes 0.
        setLe(&shdr[record + 42], link == index.end() ? 0 : link->second, 2);
    }

    // Headers (presets or instruments) with their bags, modulators and
    // generators; the generator `target` is renumbered through `index`.
    static void zones(const Table& headers, size_t bagField, size_t record, const std::vector<size_t>& kept,
                      const Table& bags, const Table& mods, const Table& gens, uint16_t target,
                      const std::map<size_t, uint16_t>& index, Bytes& outHeaders, Bytes& outBags, Bytes& outMods,
                      Bytes& outGens)
    {
        auto header = [&](size_t h, size_t bag) {
            const size_t at = outHeaders.size();
            outHeaders.insert(outHeaders.end(), headers.at(h), headers.at(h) + record);
            setLe(&outHeaders[at + bagField], uint32_t(bag), 2);
        };
        for (size_t h : kept) {
            header(h, outBags.size() / 4);
            // The bag range ends at the next header's first bag, which always exists, since kept
            // never holds the terminal record.
            for (size_t b = headers.u(h, bagField, 2); b < headers.u(h + 1, bagField, 2); ++b) {
                // Each new bag records where its generators, then its modulators, start in the
                // output, in the bag record's layout.
                putLe(outBags, uint32_t(outGens.size() / 4), 2);
                putLe(outBags, uint32_t(outMods.size() / 10), 2);
                for (size_t m = bags.u(b, 2, 2); m < bags.u(b + 1, 2, 2); ++m)
                    outMods.insert(outMods.end(), mods.at(m), mods.at(m) + 10);
                for (size_t g = bags.u(b, 0, 2); g < bags.u(b + 1, 0, 2); ++g) {
                    const size_t at = outGens.size();
                    outGens.insert(outGens.end(), gens.at(g), gens.at(g) + 4);
                    // The renumbering map holds every target, as keepPresets collected each one;
                    // an index outside it would throw from at().
                    if (gens.u(g, 0, 2) == target)
                        setLe(&outGens[at + 2], index.at(gens.u(g, 2, 2)), 2);
                }
            }
        }
        // The closing header, bag, modulator and generator end the last kept header's ranges.
        header(headers.count - 1, outBags.size() / 4);  // the terminal record
        putLe(outBags, uint32_t(outGens.size() / 4), 2);
        putLe(outBags, uint32_t(outMods.size() / 10), 2);
        outMods.insert(outMods.end(), 10, 0);
        outGens.insert(outGens.end(), 4, 0);
    }

    // The size field counts the data but not the pad byte added after odd-sized data.
    static void chunk(Bytes& out, const char* id, const Bytes& data)
    {
        out.insert(out.end(), id, id + 4);
        putLe(out, uint32_t(data.size()), 4);
        out.insert(out.end(), data.begin(), data.end());
        if (data.size() & 1)
            out.push_back(0);
    }

    // Only a reference is kept, so the Soundfont must outlive the Cut.
    const Soundfont& sf_;
    std::vector<size_t> presets_;
    // Sets, so the output keeps instruments and samples in ascending source index.
    std::set<size_t> instruments_;
    std::set<size_t> samples_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FULL.sf2 OUT.sf2 PIECE.mid...\n", argv[0]);
        return 2;
    }
    try {
        const Soundfont sf = parse(argv[1]);
        Cut cut(sf);
        std::set<Preset> wanted;
        for (int i = 3; i < argc; ++i)
            for (const Preset& p : presetsPlayed(argv[i])) {
                wanted.insert(p);
                // What the synthesizer plays in place of a preset the soundfont lacks.
                if (!cut.has(p))
                    wanted.insert(p.first == 128 ? Preset{128, 0} : Preset{0, p.second});
            }
        cut.keepPresets(wanted);
        const Bytes out = cut.write();
        // Writing to a side file and renaming it means the output path only ever receives a
        // complete file.
        const std::string temporary = std::string(argv[2]) + ".part";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
            // Flushing also fails when the file never opened, as the stream is then already in a
            // failed state.
            if (!file.flush())
                throw std::runtime_error(std::string("cannot write ") + argv[2]);
        }
        // This form of rename throws on failure, which the handler below reports.
        std::filesystem::rename(temporary, argv[2]);
        std::printf("%s: %zu presets, %zu bytes\n", argv[2], cut.presetCount(), out.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_soundfont: %s\n", e.what());
        return 1;
    }
    return 0;
}
