#include "demomaps.h"
#include "mkdata.h"
#include "soundfiles.h"
#include "platform/sfxindex.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

// The tones of the samples heard most: the main menu's welcome (j04), the
// side page's greeting (j06) and campaign start (j05), the chat line's
// chime (g02), a noise (e01); the shots of the tracers (f01a to f01d), guns
// (f02a), lasers (f05) and plasma (f10) and their hits (g09a, g09b, x09a),
// short noises for the bullets and shells and tones for the bolts; the
// explosions (g08a, g08b), the sinking ships (g11a, g11b) and the troops'
// screams (x3a to x3e), the crushed troops (x05a to x05c, x14) and the
// cloak's shimmer (x11a); the debriefing's tick as a row appears (z16), the
// alert of a new technology or DEFCON level (z13) and the machine side's
// looped ambient hum (z7a).
struct DemoToneType {
    const char* name;
    i32 hertz;
    double seconds;
};
static const DemoToneType shapedTones[] = {
    {"a01a01.wav", 660, 0.25}, {"a01a02.wav", 880, 0.25}, {"d01.wav", 440, 0.15},  {"e01.wav", 0, 0.4},
    {"g02.wav", 990, 0.1},     {"j04.wav", 392, 0.8},     {"j05.wav", 523, 0.5},   {"j06.wav", 440, 0.6},
    {"m01a01.wav", 520, 0.6},  {"ohmygod.wav", 330, 0.5}, {"f01a.wav", 0, 0.05},   {"f01b.wav", 0, 0.06},
    {"f01c.wav", 0, 0.05},     {"f01d.wav", 0, 0.07},     {"f02a.wav", 0, 0.2},    {"f05.wav", 1400, 0.18},
    {"f10.wav", 760, 0.25},    {"g09a.wav", 0, 0.15},     {"g09b.wav", 0, 0.3},    {"x09a.wav", 0, 0.35},
    {"g08a.wav", 0, 0.5},      {"g08b.wav", 0, 0.7},      {"g11a.wav", 180, 1.0},  {"g11b.wav", 140, 1.2},
    {"x3a.wav", 720, 0.3},     {"x3b.wav", 760, 0.3},     {"x3c.wav", 680, 0.3},   {"x3d.wav", 800, 0.3},
    {"x3e.wav", 640, 0.3},     {"z16.wav", 1046, 0.08},   {"x05a.wav", 600, 0.25}, {"x05b.wav", 640, 0.25},
    {"x05c.wav", 560, 0.25},   {"x14.wav", 0, 0.25},      {"x11a.wav", 1800, 0.3}, {"z13.wav", 880, 0.6},
    {"z7a.wav", 90, 1.0},
};

static const DemoToneType* ShapedTone(const char* name)
{
    for (const DemoToneType& tone : shapedTones)
        if (std::strcmp(tone.name, name) == 0)
            return &tone;
    return nullptr;
}

// The rest by the family their file name starts with: speech (units'
// replies, alerts and mission lines) two notes rising like a word, shots
// and hits short noises, the interface's ticks short and high; a plain
// tone for anything else. The pitch differs from sample to sample.
static std::vector<u8> FamilySound(const HostWaveFormatType& format, const SampleNameType& sample)
{
    double hertz = 300 + sample.sample * 37 % 700;
    char family = (char)std::tolower((unsigned char)sample.fileName[0]);
    switch (family) {
    case 'a':
    case 's':
    case 'm': {
        double seconds = family == 'm' ? 0.25 : 0.15;
        std::vector<u8> first = MakeTone(format, hertz, seconds, 0.4),
                        second = MakeTone(format, hertz * 1.25, seconds, 0.4);
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
    case 'f':
        return MakeTone(format, 0, 0.15, 0.4);
    case 'g':
        return MakeTone(format, 0, 0.3, 0.4);
    case 'z':
        return MakeTone(format, 1000 + hertz, 0.08, 0.4);
    default:
        return MakeTone(format, hertz, 0.12, 0.4);
    }
}

// A sound for every numbered in-game sample, so whatever the demo mission
// plays is heard.
static int WriteInGameLibrary(const std::string& root)
{
    HostWaveFormatType format = PcmFormat(11025, 1, 8);
    std::vector<SfxSampleType> samples;
    for (const SampleNameType& sample : sampleNames) {
        const DemoToneType* tone = ShapedTone(sample.fileName);
        samples.push_back({sample.fileName, format,
                           tone ? MakeTone(format, tone->hertz, tone->seconds, 0.4) : FamilySound(format, sample), 0});
    }
    std::vector<u8> library = BuildSfxLibrary(samples);
    return WriteDemoFile(root, "qdata/english/ingame.sfx", library.data(), library.size());
}

// A soft chord of two notes, the second a fifth (or whatever ratio) above.
static std::vector<u8> Chord(const HostWaveFormatType& format, double hertz, double ratio, double seconds)
{
    std::vector<u8> low = MakeTone(format, hertz, seconds, 0.2), high = MakeTone(format, hertz * ratio, seconds, 0.15);
    for (std::size_t i = 0; i < low.size(); i++)
        low[i] = (u8)(low[i] + high[i] - 128);
    return low;
}

// The disc's music: the menu's track 2, a four-second chord, then the
// battles' tracks 3 to 6 (the human side: bright fifths, rising) and 7 to
// 10 (the machine side: low minor thirds), three seconds each.
static int WriteCdTracks(const std::string& root)
{
    HostWaveFormatType format = PcmFormat(22050, 1, 8);
    for (int track = 2; track <= 10; track++) {
        std::vector<u8> chord = track == 2  ? Chord(format, 220, 1.5, 4)
                                : track < 7 ? Chord(format, 196 + 22 * (track - 3), 1.5, 3)
                                            : Chord(format, 110 + 11 * (track - 7), 1.2, 3);
        std::vector<u8> wav = BuildWavFile(format, chord);
        char name[32];
        std::snprintf(name, sizeof(name), "cdaudio/track%02d.wav", track);
        if (!WriteDemoFile(root, name, wav.data(), wav.size()))
            return 0;
    }
    return 1;
}

static int WriteLibrary(const std::string& root, const std::string& relative, const std::vector<SfxSampleType>& samples)
{
    std::vector<u8> library = BuildSfxLibrary(samples);
    return WriteDemoFile(root, relative, library.data(), library.size());
}

// The voice mail of each campaign map, "data/english/<map>.sfx": its first
// message, long enough to be streamed through several buffer halves.
static int WriteVoiceMail(const std::string& root)
{
    HostWaveFormatType format = PcmFormat(11025, 1, 8);
    for (int i = 0; i < demoMapCount; i++) {
        const DemoMapType& map = demoMaps[i];
        if (map.mission != DEMO_CAMPAIGN)
            continue;
        std::string file = map.file;
        std::string name = file.substr(file.rfind('/') + 1);
        name = name.substr(0, name.find('.'));
        char sample[16];
        std::snprintf(sample, sizeof(sample), "Vm_%c%02d_01.wav", name[0] == 'q' ? 'q' : 'h',
                      std::stoi(name.substr(5)));
        if (!WriteLibrary(root, "data/english/" + name + ".sfx",
                          {{sample, format, MakeTone(format, 300 + 40 * i, 4.5, 0.4), 0}}))
            return 0;
    }
    return 1;
}

// The briefing's looped tune: four notes rising, two seconds.
static std::vector<u8> BriefingTune(const HostWaveFormatType& format)
{
    std::vector<u8> tune;
    for (i32 hertz : {196, 247, 294, 392}) {
        std::vector<u8> note = MakeTone(format, hertz, 0.5, 0.25);
        tune.insert(tune.end(), note.begin(), note.end());
    }
    return tune;
}

// The briefing speech and the front end's music.
static int WriteBriefingAndMusic(const std::string& root)
{
    HostWaveFormatType speech = PcmFormat(11025, 1, 8), music = PcmFormat(22050, 1, 8);
    std::vector<SfxSampleType> briefing(2), tunes(2);
    briefing[0] = {"brief01.wav", speech, MakeTone(speech, 350, 1.0, 0.4), 0};
    briefing[1] = {"hbrief01.wav", speech, MakeTone(speech, 290, 2.5, 0.4), 0};
    tunes[0] = {"music01.wav", music, MakeTone(music, 262, 2.0, 0.3), 0};
    tunes[1] = {"briefing.wav", music, BriefingTune(music), 0};
    return WriteLibrary(root, "data/english/briefing.sfx", briefing) && WriteLibrary(root, "qdata/music.sfx", tunes);
}

int WriteDemoSound(const std::string& root)
{
    return WriteInGameLibrary(root) && WriteCdTracks(root) && WriteVoiceMail(root) && WriteBriefingAndMusic(root);
}
