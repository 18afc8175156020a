// One stream of a media file decoded frame by frame through FFmpeg, for
// the host's CD tracks and movies. The file is read by its content,
// whatever its name says.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstddef>
#include <vector>

struct MediaDecoderType {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool flushed = false;
};

// The best stream of that kind in the file, or null.
MediaDecoderType* OpenMediaDecoder(const char* path, AVMediaType kind);
void CloseMediaDecoder(MediaDecoderType* decoder);
// Decodes the next frame into decoder->frame; false at the end of the stream.
bool DecodeMediaFrame(MediaDecoderType* decoder);
// Back to the start of the stream.
bool RewindMediaDecoder(MediaDecoderType* decoder);

// A resampler from the decoder's sound to interleaved stereo of the format
// and rate; mono goes to both channels at its full level. Null on failure.
SwrContext* OpenStereoResampler(const AVCodecContext* codec, AVSampleFormat format, int rate);

// Appends what the resampler makes of the frame (with none, what it still
// holds) to the interleaved stereo samples.
template <typename SampleType>
void AppendResampled(SwrContext* resampler, const AVFrame* frame, std::vector<SampleType>& samples)
{
    int inputCount = frame ? frame->nb_samples : 0;
    int room = swr_get_out_samples(resampler, inputCount);
    if (room <= 0)
        return;
    std::size_t old = samples.size();
    samples.resize(old + (std::size_t)room * 2);
    uint8_t* out = (uint8_t*)(samples.data() + old);
    int made = swr_convert(resampler, &out, room, frame ? (const uint8_t**)frame->extended_data : nullptr, inputCount);
    samples.resize(old + (std::size_t)std::max(made, 0) * 2);
}
