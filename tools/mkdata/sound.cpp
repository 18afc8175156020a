#include "demomaps.h"
#include "mkdata.h"
#include "soundfiles.h"
#include "platform/sfxindex.h"

#include <cstdio>
#include <cstring>
#include <string>

// The tones of the samples heard most: the main menu's welcome (j04), the
// side page's greeting (j06) and campaign start (j05), the chat line's
// chime (g02), a noise (e01); the shots of the tracers (f01a to f01d), guns
// (f02a), lasers (f05) and plasma (f10) and their hits (g09a, g09b, x09a),
// short noises for the bullets and shells and tones for the bolts; the
// explosions (g08a, g08b), the sinking ships (g11a, g11b) and the troops'
// screams (x3a to x3e); the debriefing's tick as a row appears (z16).
struct DemoToneType {
    const char* name;
    i32 hertz;
    double seconds;
};
static const DemoToneType shapedTones[] = {
    {"a01a01.wav", 660, 0.25}, {"a01a02.wav", 880, 0.25}, {"d01.wav", 440, 0.15}, {"e01.wav", 0, 0.4},
    {"g02.wav", 990, 0.1},     {"j04.wav", 392, 0.8},     {"j05.wav", 523, 0.5},  {"j06.wav", 440, 0.6},
    {"m01a01.wav", 520, 0.6},  {"ohmygod.wav", 330, 0.5}, {"f01a.wav", 0, 0.05},  {"f01b.wav", 0, 0.06},
    {"f01c.wav", 0, 0.05},     {"f01d.wav", 0, 0.07},     {"f02a.wav", 0, 0.2},   {"f05.wav", 1400, 0.18},
    {"f10.wav", 760, 0.25},    {"g09a.wav", 0, 0.15},     {"g09b.wav", 0, 0.3},   {"x09a.wav", 0, 0.35},
    {"g08a.wav", 0, 0.5},      {"g08b.wav", 0, 0.7},      {"g11a.wav", 180, 1.0}, {"g11b.wav", 140, 1.2},
    {"x3a.wav", 720, 0.3},     {"x3b.wav", 760, 0.3},     {"x3c.wav", 680, 0.3},  {"x3d.wav", 800, 0.3},
    {"x3e.wav", 640, 0.3},     {"z16.wav", 1046, 0.08},
};

static DemoToneType DemoTone(const SampleNameType& sample)
{
    for (const DemoToneType& tone : shapedTones)
        if (std::strcmp(tone.name, sample.fileName) == 0)
            return tone;
    return {sample.fileName, 300 + sample.sample * 37 % 700, 0.12};
}

// A short tone or noise for every numbered in-game sample, so whatever the
// demo mission plays is heard.
static int WriteInGameLibrary(const std::string& root)
{
    HostWaveFormatType format = PcmFormat(11025, 1, 8);
    std::vector<SfxSampleType> samples;
    for (const SampleNameType& sample : sampleNames) {
        DemoToneType tone = DemoTone(sample);
        samples.push_back({tone.name, format, MakeTone(format, tone.hertz, tone.seconds, 0.4), 0});
    }
    std::vector<u8> library = BuildSfxLibrary(samples);
    return WriteDemoFile(root, "qdata/english/ingame.sfx", library.data(), library.size());
}

// The menu's music: track 2 of the disc, a soft four-second chord.
static int WriteCdTrack(const std::string& root)
{
    HostWaveFormatType format = PcmFormat(22050, 1, 8);
    std::vector<u8> root_tone = MakeTone(format, 220, 4, 0.2), fifth = MakeTone(format, 330, 4, 0.15);
    for (std::size_t i = 0; i < root_tone.size(); i++)
        root_tone[i] = (u8)(root_tone[i] + fifth[i] - 128);
    std::vector<u8> wav = BuildWavFile(format, root_tone);
    return WriteDemoFile(root, "cdaudio/track02.wav", wav.data(), wav.size());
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
    return WriteLibrary(root, "data/english/briefing.sfx",
                        {{"brief01.wav", speech, MakeTone(speech, 350, 1.0, 0.4), 0},
                         {"hbrief01.wav", speech, MakeTone(speech, 290, 2.5, 0.4), 0}}) &&
           WriteLibrary(root, "qdata/music.sfx",
                        {{"music01.wav", music, MakeTone(music, 262, 2.0, 0.3), 0},
                         {"briefing.wav", music, BriefingTune(music), 0}});
}

int WriteDemoSound(const std::string& root)
{
    return WriteInGameLibrary(root) && WriteCdTrack(root) && WriteVoiceMail(root) && WriteBriefingAndMusic(root);
}
