/*
 * Opens one stream of a file, hands out its frames one at a time and builds resamplers that turn
 * sound into stereo. Once OpenMediaDecoder has succeeded, DecodeMediaFrame feeds packets to the
 * codec until it yields a frame, and RewindMediaDecoder lets decoding start over, even after the
 * end. The format, codec, packet and frame belong to the decoder until CloseMediaDecoder frees
 * them.
 */
#include "host/mediadecode.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

static bool OpenCodec(MediaDecoderType* decoder, AVMediaType kind)
{
    const AVCodec* codec = nullptr;
    decoder->stream = av_find_best_stream(decoder->format, kind, -1, -1, &codec, 0);
    if (decoder->stream < 0 || !codec)
        return false;
    decoder->codec = avcodec_alloc_context3(codec);
    return decoder->codec &&
           avcodec_parameters_to_context(decoder->codec, decoder->format->streams[decoder->stream]->codecpar) >= 0 &&
           avcodec_open2(decoder->codec, codec, nullptr) >= 0;
}

MediaDecoderType* OpenMediaDecoder(const char* path, AVMediaType kind)
{
    av_log_set_level(AV_LOG_ERROR);
    MediaDecoderType* decoder = new MediaDecoderType;
    bool opened = avformat_open_input(&decoder->format, path, nullptr, nullptr) >= 0 &&
                  avformat_find_stream_info(decoder->format, nullptr) >= 0 && OpenCodec(decoder, kind);
    decoder->packet = av_packet_alloc();
    decoder->frame = av_frame_alloc();
    if (!opened || !decoder->packet || !decoder->frame) {
        // This also clears up a half-opened decoder: its pointers start out null, and FFmpeg's
        // free calls accept null.
        CloseMediaDecoder(decoder);
        return nullptr;
    }
    return decoder;
}

void CloseMediaDecoder(MediaDecoderType* decoder)
{
    if (!decoder)
        return;
    av_frame_free(&decoder->frame);
    av_packet_free(&decoder->packet);
    avcodec_free_context(&decoder->codec);
    avformat_close_input(&decoder->format);
    delete decoder;
}

bool DecodeMediaFrame(MediaDecoderType* decoder)
{
    for (;;) {
        av_frame_unref(decoder->frame);
        int result = avcodec_receive_frame(decoder->codec, decoder->frame);
        if (result == 0)
            return true;
        // EAGAIN means that the codec needs another packet. One packet may yield several frames,
        // so those are taken before more input is sent.
        if (result != AVERROR(EAGAIN))
            return false;
        if (av_read_frame(decoder->format, decoder->packet) < 0) {
            if (decoder->flushed)
                return false;
            decoder->flushed = true;
            // A null packet makes the codec give up the frames it still holds; flushed sees to it
            // that this is sent once.
            avcodec_send_packet(decoder->codec, nullptr);
            continue;
        }
        if (decoder->packet->stream_index == decoder->stream)
            avcodec_send_packet(decoder->codec, decoder->packet);
        av_packet_unref(decoder->packet);
    }
}

bool RewindMediaDecoder(MediaDecoderType* decoder)
{
    if (av_seek_frame(decoder->format, decoder->stream, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops what was buffered before the seek and ends the draining state, without which the codec
    // would go on reporting the end.
    avcodec_flush_buffers(decoder->codec);
    decoder->flushed = false;
    return true;
}

SwrContext* OpenStereoResampler(const AVCodecContext* codec, AVSampleFormat format, int rate)
{
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input;
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input, codec->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&input, &codec->ch_layout) < 0)
        return nullptr;
    SwrContext* resampler = nullptr;
    int result = swr_alloc_set_opts2(&resampler, &stereo, format, rate, &input, codec->sample_fmt, codec->sample_rate,
                                     0, nullptr);
    bool mono = input.nb_channels == 1;
    av_channel_layout_uninit(&input);
    const double bothChannels[2] = {1.0, 1.0};
    // The matrix holds one gain for each output channel and must be set before swr_init; by
    // default mono would reach each side at about 0.707 of its level.
    if (result < 0 || (mono && swr_set_matrix(resampler, bothChannels, 1) < 0) || swr_init(resampler) < 0) {
        swr_free(&resampler);
        return nullptr;
    }
    return resampler;
}
