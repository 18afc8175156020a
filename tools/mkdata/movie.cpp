/*
 * Generates short test-pattern movies, with a sine tone where one is asked for, and encodes them
 * through FFmpeg into AVI files. WriteMovieFile drives it: OpenWriter sets up the encoders,
 * streams and file header, then each picture is encoded, followed by its share of sound. Both
 * kinds go through Encode, which moves packets from an encoder to the file. The encoders are
 * flushed before the trailer is written, and CloseWriter runs whatever the outcome. One
 * MovieWriterType carries the state, including a single frame and packet that picture and sound
 * take turns using.
 */
#include "moviefiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <filesystem>

constexpr int MOVIE_SAMPLE_RATE = 22050;

DemoColourType DemoMovieColour(int frame, int x, int y)
{
    // The masks also wrap the values: red is 224 at frame 4 and 272 - 256 = 16 at frame 5. Red
    // repeats only after 16 frames, green and blue after 32 rows or columns.
    return {(std::uint8_t)((frame * 48 + 32) & 0xF8), (std::uint8_t)((y * 8) & 0xF8), (std::uint8_t)((x * 8) & 0xF8)};
}

// Everything starts null so that CloseWriter can release a writer that was only partly opened. A
// null audio after opening means a silent movie.
struct MovieWriterType {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Counts samples per channel; it is both the next sound frame's timestamp and the point where
    // the tone resumes.
    long samplesWritten = 0;
};

static void CloseWriter(MovieWriterType* writer)
{
    av_packet_free(&writer->packet);
    av_frame_free(&writer->frame);
    avcodec_free_context(&writer->video);
    avcodec_free_context(&writer->audio);
    // The file handle hangs from the format context, so it has to be closed before that context is
    // freed.
    if (writer->format && writer->format->pb)
        avio_closep(&writer->format->pb);
    avformat_free_context(writer->format);
}

static AVCodecContext* OpenEncoder(MovieWriterType* writer, AVCodecID id, AVStream** stream,
                                   void (*configure)(AVCodecContext*, const DemoMovieType&), const DemoMovieType& movie)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    *stream = avformat_new_stream(writer->format, nullptr);
    if (!context || !*stream)
        return context;
    // Size, format and flags must be set before avcodec_open2, which reads them.
    configure(context, movie);
    if (writer->format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The parameters are copied only after opening, since the encoder may produce header data then
    // that the stream needs.
    if (avcodec_open2(context, codec, nullptr) < 0 ||
        avcodec_parameters_from_context((*stream)->codecpar, context) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    (*stream)->time_base = context->time_base;
    return context;
}

static void ConfigureVideo(AVCodecContext* context, const DemoMovieType& movie)
{
    context->width = movie.width;
    context->height = movie.height;
    context->pix_fmt = AV_PIX_FMT_BGR0;
    // One tick is one picture, so a frame's index serves as its timestamp.
    context->time_base = AVRational{1, movie.framesPerSecond};
    context->framerate = AVRational{movie.framesPerSecond, 1};
}

static void ConfigureAudio(AVCodecContext* context, const DemoMovieType&)
{
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->sample_rate = MOVIE_SAMPLE_RATE;
    context->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    context->time_base = AVRational{1, MOVIE_SAMPLE_RATE};
}

// Sends a frame (null flushes) and writes every packet that comes out.
static bool Encode(MovieWriterType* writer, AVCodecContext* context, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(context, frame) < 0)
        return false;
    // One frame may yield no packet or several. EAGAIN means the encoder wants more input, and EOF
    // that a flush has drained it; both are normal ends.
    for (;;) {
        int result = avcodec_receive_packet(context, writer->packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // The muxer may choose another time base for the stream when it writes the header, so
        // timestamps are converted from the encoder's units.
        av_packet_rescale_ts(writer->packet, context->time_base, stream->time_base);
        writer->packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves it blank, ready for the next receive.
        if (av_interleaved_write_frame(writer->format, writer->packet) < 0)
            return false;
    }
}

static bool EncodePicture(MovieWriterType* writer, const DemoMovieType& movie, int index)
{
    AVFrame* frame = writer->frame;
    // Drops the previous picture or sound buffer and resets the fields, since the encoder may
    // still hold a reference to the old data.
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = movie.width;
    frame->height = movie.height;
    if (av_frame_get_buffer(frame, 0) < 0)
        return false;
    for (int y = 0; y < movie.height; y++) {
        // Rows are stepped by linesize because FFmpeg may pad them beyond width * 4 bytes.
        uint8_t* row = frame->data[0] + (std::ptrdiff_t)y * frame->linesize[0];
        for (int x = 0; x < movie.width; x++) {
            DemoColourType colour = DemoMovieColour(index, x, y);
            row[x * 4] = colour.blue;
            row[x * 4 + 1] = colour.green;
            row[x * 4 + 2] = colour.red;
            row[x * 4 + 3] = 0;
        }
    }
    frame->pts = index;
    return Encode(writer, writer->video, writer->videoStream, frame);
}

// The tone for the time of one picture.
static bool EncodeSound(MovieWriterType* writer, const DemoMovieType& movie, int index)
{
    // The end is computed from the movie's start, so rounding never builds up. At 15 pictures a
    // second each gets 1470 samples; at 8 the ends are 2756, 5512, 8268 and 11025, the fourth
    // picture taking the extra sample.
    long end = (long)(index + 1) * MOVIE_SAMPLE_RATE / movie.framesPerSecond;
    AVFrame* frame = writer->frame;
    av_frame_unref(frame);
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = MOVIE_SAMPLE_RATE;
    frame->nb_samples = (int)(end - writer->samplesWritten);
    if (av_channel_layout_copy(&frame->ch_layout, &writer->audio->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
        return false;
    int16_t* samples = (int16_t*)frame->data[0];
    for (int i = 0; i < frame->nb_samples; i++) {
        // Time runs on from the earlier frames, which keeps the wave free of jumps where two
        // frames meet.
        double t = (double)(writer->samplesWritten + i) / MOVIE_SAMPLE_RATE;
        samples[i] = (int16_t)(8000.0 * std::sin(2.0 * M_PI * movie.toneHertz * t));
    }
    frame->pts = writer->samplesWritten;
    writer->samplesWritten = end;
    return Encode(writer, writer->audio, writer->audioStream, frame);
}

static bool OpenWriter(MovieWriterType* writer, const std::string& path, const DemoMovieType& movie)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // AVI is named outright because a ".dat" extension would not tell FFmpeg which container to
    // use.
    if (avformat_alloc_output_context2(&writer->format, av_guess_format("avi", nullptr, nullptr), nullptr,
                                       path.c_str()) < 0)
        return false;
    writer->video = OpenEncoder(writer, AV_CODEC_ID_FFV1, &writer->videoStream, ConfigureVideo, movie);
    if (movie.toneHertz > 0)
        writer->audio = OpenEncoder(writer, AV_CODEC_ID_PCM_S16LE, &writer->audioStream, ConfigureAudio, movie);
    writer->frame = av_frame_alloc();
    writer->packet = av_packet_alloc();
    // The order matters: the header needs both the finished streams and an open file. A missing
    // audio encoder counts as failure only when a tone was asked for.
    return writer->video && (writer->audio || movie.toneHertz <= 0) && writer->frame && writer->packet &&
           avio_open(&writer->format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
           avformat_write_header(writer->format, nullptr) >= 0;
}

int WriteMovieFile(const std::string& path, const DemoMovieType& movie)
{
    MovieWriterType writer;
    bool written = OpenWriter(&writer, path, movie);
    for (int k = 0; written && k < movie.frames; k++)
        written = EncodePicture(&writer, movie, k) && (!writer.audio || EncodeSound(&writer, movie, k));
    // Flushing with a null frame brings out packets the encoders still hold, which must reach the
    // file before the trailer closes it.
    written = written && Encode(&writer, writer.video, writer.videoStream, nullptr) &&
              (!writer.audio || Encode(&writer, writer.audio, writer.audioStream, nullptr)) &&
              av_write_trailer(writer.format) >= 0;
    CloseWriter(&writer);
    return written;
}

// The movies of each side after its fifth, tenth and last mission won:
// half a second each, silent.
static int WriteSideMovies(const std::filesystem::path& folder)
{
    // 8 pictures at 15 a second last about 0.53 seconds; the tone of 0 leaves out the sound track.
    DemoMovieType side = {320, 200, 8, 15, 0};
    for (const char* name : {"human1", "human2", "humanend", "qorn1", "qorn2", "qornend"})
        if (!WriteMovieFile((folder / (std::string(name) + ".dat")).string(), side))
            return 0;
    return 1;
}

// The two logo movies of the start-up: a second each, with a tone.
int WriteDemoMovies(const std::string& root)
{
    std::filesystem::path folder = std::filesystem::path(root) / "video";
    DemoMovieType logo = {320, 120, 15, 15, 440};
    if (!WriteMovieFile((folder / "ovk.dat").string(), logo))
        return 0;
    // Only the pitch differs between the two logos.
    logo.toneHertz = 660;
    return WriteMovieFile((folder / "pvx.dat").string(), logo) && WriteSideMovies(folder);
}
