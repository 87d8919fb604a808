// WebP through libwebp: the demuxer finds the ICCP chunk, the muxer writes a new one (or takes
// it out) and reassembles the file with every other chunk (image data, alpha, animation, EXIF,
// XMP, unknown ones) as it was.
#include <webp/demux.h>
#include <webp/mux.h>

#include <memory>

#include "images/image_formats.h"

namespace image_formats {
namespace {

constexpr char kIccChunk[] = "ICCP";

struct DeleteDemuxer {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
struct DeleteMux {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

const char* MuxErrorText(WebPMuxError error) {
    switch (error) {
        case WEBP_MUX_NOT_FOUND:
            return "a chunk it needs is missing";
        case WEBP_MUX_INVALID_ARGUMENT:
            return "the muxer refuses the profile";
        case WEBP_MUX_BAD_DATA:
            return "its chunks are malformed";
        case WEBP_MUX_MEMORY_ERROR:
            return "not enough memory";
        case WEBP_MUX_NOT_ENOUGH_DATA:
            return "the file ends early";
        default:
            return "the muxer failed";
    }
}

}  // namespace

ImageOutcome ExtractWebP(Bytes image, std::vector<uint8_t>& profile, const ImageLimits&) {
    WebPData data{image.data(), image.size()};
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    std::unique_ptr<WebPDemuxer, DeleteDemuxer> demuxer(WebPDemuxPartial(&data, &state));
    if (!demuxer || state != WEBP_DEMUX_DONE) {
        bool cut = state == WEBP_DEMUX_PARSING_HEADER || state == WEBP_DEMUX_PARSED_HEADER;
        return Outcome(ImageFormat::WebP, kStatusImageDamaged,
                       cut ? "the file ends inside its chunks" : "its chunks are malformed");
    }
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demuxer.get(), kIccChunk, 1, &chunk)) {
        return Outcome(ImageFormat::WebP, kStatusImageNoProfile);
    }
    profile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    if (profile.empty()) {
        return Outcome(ImageFormat::WebP, kStatusImageDamaged, "its ICCP chunk is empty");
    }
    return Outcome(ImageFormat::WebP, kStatusOk);
}

ImageOutcome EmbedWebP(Bytes image, Bytes profile, std::vector<uint8_t>& out, const ImageLimits&) {
    WebPData data{image.data(), image.size()};
    std::unique_ptr<WebPMux, DeleteMux> mux(WebPMuxCreate(&data, 0));
    if (!mux) return Outcome(ImageFormat::WebP, kStatusImageDamaged, "libwebp cannot parse it");
    WebPMuxError error = WEBP_MUX_OK;
    if (profile.empty()) {
        error = WebPMuxDeleteChunk(mux.get(), kIccChunk);
        if (error == WEBP_MUX_NOT_FOUND) error = WEBP_MUX_OK;
    } else {
        // WebP holds RGB pixels (with or without alpha) only.
        ImageOutcome fits = ProfileFitsPixels(ImageFormat::WebP, profile, PixelModel::Rgb);
        if (!fits.ok()) return fits;
        WebPData icc{profile.data(), profile.size()};
        error = WebPMuxSetChunk(mux.get(), kIccChunk, &icc, 1);
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    if (error == WEBP_MUX_OK) error = WebPMuxAssemble(mux.get(), &assembled);
    if (error != WEBP_MUX_OK) {
        WebPDataClear(&assembled);
        return Outcome(ImageFormat::WebP,
                       error == WEBP_MUX_MEMORY_ERROR ? kStatusNoMemory : kStatusImageDamaged,
                       MuxErrorText(error));
    }
    out.assign(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    return Outcome(ImageFormat::WebP, kStatusOk);
}

}  // namespace image_formats
