/*
 * Plays a movie by decoding pictures one at a time into a private 24-bit copy and packing that
 * copy into 16-bit pixels in the caller's memory. The caller sets the destination with
 * HostSmackToBuffer, then repeats HostSmackDoFrame, HostSmackNextFrame and HostSmackWait; the
 * clock starts at the first frame shown, and each later frame's due time is counted from there.
 * Sound runs beside this in a looping buffer, which HostSmackDoFrame and HostSmackWait top up
 * behind the play cursor, so one of them must be called more often than once a second.
 */
#include "host/movie.h"

#include "host/clock.h"
#include "host/files.h"
#include "host/mediadecode.h"
#include "host/pixelconvert.h"
#include "host/sound.h"

#include <cstring>

// One second of sound is the mix rate times four bytes, since a stereo sample is two 16-bit
// values. The size limit bounds the picture memory: 4096 by 4096 at three bytes is 50,331,648
// bytes.
enum : u32 { MOVIE_SIZE_LIMIT = 4096, MOVIE_SOUND_BYTES = HSOUND_MIX_RATE * 4 };
constexpr double DEFAULT_FRAME_MS = 1000.0 / 15;

// The sound track streamed through a looping buffer of one second.
struct MovieSoundType {
    MediaDecoderType* decoder = nullptr;
    SwrContext* resampler = nullptr;
    // Set only when no shared device was given. It belongs to this movie and is released with it,
    // while the shared device is left to its owner.
    HostSoundType* ownDevice = nullptr;
    HostSoundBufferType* buffer = nullptr;
    std::vector<i16> pending; // decoded stereo samples not yet written
    // Index in pending of the next value to hand out, counted in 16-bit values and not in bytes.
    std::size_t next = 0;
    bool ended = false;
    // Where the next refill begins; after the first full write it has wrapped round to 0, where
    // the play cursor starts.
    u32 writeOffset = 0;
    bool playing = false;
};

struct HostMovieType {
    MediaDecoderType* video = nullptr;
    std::vector<u8> picture; // the current frame as 24-bit red, green, blue
    u32 pictureLine = 0;
    bool pictureCurrent = false; // the picture is the frame at position
    u32 position = 0;            // the frame that is due next
    u8* dest = nullptr;
    u32 left = 0, top = 0, pitch = 0, destHeight = 0;
    bool rgb555 = false;
    double frameMs = DEFAULT_FRAME_MS;
    u32 startTicks = 0;
    bool started = false;
    MovieSoundType* sound = nullptr;
};

static HostSoundType* movieSoundDevice;

void HostSmackSoundUseDirectSound(HostSoundType* sound)
{
    movieSoundDevice = sound;
}

// Takes bytes of stereo samples from the track; silence once it has ended.
static void TakeSamples(MovieSoundType* sound, u8* out, u32 bytes)
{
    while (bytes) {
        // Everything decoded so far is used up, so one more frame is decoded. A frame may yield no
        // samples at all, which is why the loop comes back here instead of copying at once.
        if (sound->next == sound->pending.size()) {
            sound->pending.clear();
            sound->next = 0;
            if (sound->ended) {
                std::memset(out, 0, bytes);
                return;
            }
            bool decoded = DecodeMediaFrame(sound->decoder);
            // When decoding stops, the resampler still gets one last call, with null for the
            // frame. Ended is set after it, so whatever that call appends is played before the
            // silence begins.
            AppendResampled(sound->resampler, decoded ? sound->decoder->frame : nullptr, sound->pending);
            sound->ended = !decoded;
            continue;
        }
        u32 count = std::min<u32>(bytes / 2, (u32)(sound->pending.size() - sound->next));
        std::memcpy(out, sound->pending.data() + sound->next, (std::size_t)count * 2);
        out += count * 2;
        bytes -= count * 2;
        sound->next += count;
    }
}

// Fills a range of the ring. A range that runs over the end of the buffer comes back from the lock
// as two pieces, which are filled in order so that the track stays continuous.
static void WriteSound(MovieSoundType* sound, u32 offset, u32 bytes)
{
    void *first, *second;
    u32 firstBytes, secondBytes;
    if (HostSoundBufferLock(sound->buffer, offset, bytes, &first, &firstBytes, &second, &secondBytes, 0) != HSOUND_OK)
        return;
    TakeSamples(sound, (u8*)first, firstBytes);
    if (second)
        TakeSamples(sound, (u8*)second, secondBytes);
    HostSoundBufferUnlock(sound->buffer, first, firstBytes, second, secondBytes);
    sound->writeOffset = (offset + bytes) % MOVIE_SOUND_BYTES;
}

// Refills what the play cursor has passed since the last refill.
static void PumpSound(MovieSoundType* sound)
{
    u32 play, write;
    if (!sound || HostSoundBufferGetCurrentPosition(sound->buffer, &play, &write) != HSOUND_OK)
        return;
    // The distance from the last write to the play cursor, round the ring: with the write offset
    // 400 bytes before the end and the cursor at 200, it is 600. The mask keeps whole stereo
    // samples. Equal offsets mean nothing to do, so a full lap between two calls would go
    // unnoticed.
    u32 space = (play + MOVIE_SOUND_BYTES - sound->writeOffset) % MOVIE_SOUND_BYTES & ~3u;
    if (space)
        WriteSound(sound, sound->writeOffset, space);
}

// Also takes a half-built track from OpenSound, so each part may still be null. The buffer goes
// before the device it was made on.
static void CloseSound(MovieSoundType* sound)
{
    if (!sound)
        return;
    if (sound->buffer) {
        HostSoundBufferStop(sound->buffer);
        HostSoundBufferRelease(sound->buffer);
    }
    if (sound->ownDevice)
        HostSoundRelease(sound->ownDevice);
    swr_free(&sound->resampler);
    CloseMediaDecoder(sound->decoder);
    delete sound;
}

static bool MakeSoundBuffer(MovieSoundType* sound)
{
    HostSoundType* device = movieSoundDevice;
    if (!device) {
        if (HostSoundCreate(&sound->ownDevice) != HSOUND_OK)
            return false;
        device = sound->ownDevice;
    }
    HostWaveFormatType format = {HWAVE_FORMAT_PCM, 2, HSOUND_MIX_RATE, HSOUND_MIX_RATE * 4, 4, 16, 0};
    HostSoundBufferDescType desc = {HSOUND_BUFFERDESC_SIZE, HSBCAPS_GETCURRENTPOSITION2, MOVIE_SOUND_BYTES, 0, &format};
    return HostSoundCreateBuffer(device, &desc, &sound->buffer) == HSOUND_OK;
}

// The sound track with its first second written; null when there is none.
static MovieSoundType* OpenSound(const char* path)
{
    MovieSoundType* sound = new MovieSoundType;
    sound->decoder = OpenMediaDecoder(path, AVMEDIA_TYPE_AUDIO);
    // Without a decoder the resampler stays null, so the one test below covers a missing track, a
    // failed resampler and a failed buffer.
    if (sound->decoder)
        sound->resampler = OpenStereoResampler(sound->decoder->codec, AV_SAMPLE_FMT_S16, HSOUND_MIX_RATE);
    if (!sound->resampler || !MakeSoundBuffer(sound)) {
        CloseSound(sound);
        return nullptr;
    }
    WriteSound(sound, 0, MOVIE_SOUND_BYTES);
    return sound;
}

// The stream's frame count, or the number of its packets when the file
// does not say.
static u32 CountFrames(const char* path, const MediaDecoderType* video)
{
    i64 declared = video->format->streams[video->stream]->nb_frames;
    // A count beyond 31 bits becomes 0, which makes HostSmackOpen refuse the movie.
    if (declared > 0)
        return declared > 0x7FFFFFFF ? 0 : (u32)declared;
    // Counting reads the file through a second context, so the movie's own decoder stays at the
    // first frame.
    AVFormatContext* format = nullptr;
    AVPacket* packet = av_packet_alloc();
    u32 count = 0;
    if (packet && avformat_open_input(&format, path, nullptr, nullptr) >= 0) {
        while (av_read_frame(format, packet) >= 0) {
            count += packet->stream_index == video->stream;
            av_packet_unref(packet);
        }
        avformat_close_input(&format);
    }
    av_packet_free(&packet);
    return count;
}

static double FrameMsOf(const MediaDecoderType* video)
{
    AVRational rate = av_guess_frame_rate(video->format, video->format->streams[video->stream], nullptr);
    return rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : DEFAULT_FRAME_MS;
}

static void FreeMovie(HostSmackType* smack)
{
    HostMovieType* movie = smack->movie;
    CloseSound(movie->sound);
    CloseMediaDecoder(movie->video);
    delete movie;
    delete smack;
}

HostSmackType* HostSmackOpen(const char* name, u32 flags, u32 extraBuffer)
{
    (void)extraBuffer;
    char path[1024];
    if (!HostResolvePath(name, path, sizeof(path)))
        return nullptr;
    // The braces zero the handle, so a movie that fails to open has zero sizes and a null sound,
    // and FreeMovie can take it as it is.
    HostSmackType* smack = new HostSmackType{};
    smack->movie = new HostMovieType;
    HostMovieType* movie = smack->movie;
    movie->video = OpenMediaDecoder(path, AVMEDIA_TYPE_VIDEO);
    if (movie->video) {
        smack->width = (u32)movie->video->codec->width;
        smack->height = (u32)movie->video->codec->height;
        smack->frames = CountFrames(path, movie->video);
    }
    if (!movie->video || smack->width == 0 || smack->height == 0 || smack->width > MOVIE_SIZE_LIMIT ||
        smack->height > MOVIE_SIZE_LIMIT || smack->frames == 0) {
        FreeMovie(smack);
        return nullptr;
    }
    movie->frameMs = FrameMsOf(movie->video);
    movie->pictureLine = smack->width * 3;
    movie->picture.assign((std::size_t)movie->pictureLine * smack->height, 0);
    if (flags & HSMACK_TRACKS)
        movie->sound = OpenSound(path);
    return smack;
}

void HostSmackToBuffer(HostSmackType* smack, u32 left, u32 top, u32 pitch, u32 destHeight, void* dest, u32 flags)
{
    HostMovieType* movie = smack->movie;
    movie->left = left;
    movie->top = top;
    movie->pitch = pitch;
    movie->destHeight = destHeight;
    movie->dest = (u8*)dest;
    // The 565 flag has both top bits set and 555 just the upper one, so both bits are compared;
    // anything but 555 gives 565.
    movie->rgb555 = (flags & HSMACKBUFFER_565) == HSMACKBUFFER_555;
}

// Decodes the next frame of the stream into the picture; a stream that
// ends early or is damaged leaves the picture as it was.
static void DecodePicture(HostSmackType* smack)
{
    HostMovieType* movie = smack->movie;
    // Set before decoding, so a frame that fails is not tried again on the next call and the old
    // picture stays up.
    movie->pictureCurrent = true;
    if (!DecodeMediaFrame(movie->video))
        return;
    ConvertFrameToRgb24(movie->video->frame, movie->picture.data(), movie->pictureLine, smack->width, smack->height);
}

// Keeps the top bits of each colour. Red 255, green 128, blue 0 becomes 0xFC00 in 565 and 0x7E00
// in 555.
static u16 Pack16(const u8* rgb, bool rgb555)
{
    u32 r = rgb[0], g = rgb[1], b = rgb[2];
    return rgb555 ? (u16)(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3))
                  : (u16)(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

static void WritePicture(const HostSmackType* smack)
{
    const HostMovieType* movie = smack->movie;
    if (!movie->dest || movie->pitch / 2 <= movie->left)
        return;
    // A line holds pitch / 2 pixels: with a pitch of 1280 and left at 600, just 40 columns are
    // written. The test above has ruled out a negative difference.
    u32 columns = std::min(smack->width, movie->pitch / 2 - movie->left);
    // The sum is taken in 64 bits so that a huge top cannot wrap round and pass the height test.
    for (u32 r = 0; r < smack->height && (u64)movie->top + r < movie->destHeight; r++) {
        const u8* source = movie->picture.data() + (std::size_t)r * movie->pictureLine;
        u8* row = movie->dest + ((std::size_t)movie->top + r) * movie->pitch + (std::size_t)movie->left * 2;
        for (u32 c = 0; c < columns; c++) {
            u16 pixel = Pack16(source + c * 3, movie->rgb555);
            // Copied as bytes because the caller's memory need not be aligned for 16-bit writes.
            std::memcpy(row + c * 2, &pixel, 2);
        }
    }
}

u32 HostSmackDoFrame(HostSmackType* smack)
{
    HostMovieType* movie = smack->movie;
    if (!movie->pictureCurrent)
        DecodePicture(smack);
    smack->frameNum = movie->position;
    WritePicture(smack);
    if (!movie->started) {
        movie->started = true;
        movie->startTicks = HostGetTicks();
    }
    if (movie->sound && !movie->sound->playing) {
        movie->sound->playing = true;
        HostSoundBufferPlay(movie->sound->buffer, HSBPLAY_LOOPING);
    }
    PumpSound(movie->sound);
    return 0;
}

void HostSmackNextFrame(HostSmackType* smack)
{
    HostMovieType* movie = smack->movie;
    movie->pictureCurrent = false;
    if (++movie->position < smack->frames)
        return;
    movie->position = 0;
    // The next HostSmackDoFrame restarts the clock, so frame 0 is due at once again. The sound
    // track is not rewound here.
    movie->started = false;
    RewindMediaDecoder(movie->video);
}

u32 HostSmackWait(HostSmackType* smack)
{
    HostMovieType* movie = smack->movie;
    PumpSound(movie->sound);
    if (!movie->started)
        return 0;
    // Non-zero means wait: at 40 ms a frame, frame 3 is early at 119 ms and due at 120. The
    // unsigned difference stays right when the tick counter wraps, and timing from the start keeps
    // rounding errors from adding up.
    return (double)(u32)(HostGetTicks() - movie->startTicks) < movie->position * movie->frameMs;
}

void HostSmackClose(HostSmackType* smack)
{
    if (smack)
        FreeMovie(smack);
}
