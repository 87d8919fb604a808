// JPEG through libjpeg-turbo. The profile is read by its ICC reader, which reassembles the
// APP2 "ICC_PROFILE" markers and refuses missing, repeated or miscounted pieces. A new profile
// is written by copying the DCT coefficients into a new stream (never decoded to pixels),
// together with every other marker in its place.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "images/image_formats.h"

namespace image_formats {
namespace {

constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr unsigned kMarkerLengthLimit = 0xFFFF;
// "ICC_PROFILE\0", the sequence number and the marker count precede each piece.
constexpr unsigned kIccOverhead = 14;
constexpr uint64_t kIccPiece = 65533 - kIccOverhead;
constexpr uint64_t kMaxIccPieces = 255;
constexpr char kIccSignature[] = "ICC_PROFILE";

struct JpegErrors {
    jpeg_error_mgr manager{};
    jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    char warning[JMSG_LENGTH_MAX] = {};
    int warnings = 0;
    uint32_t maxScans = 0;
    bool tooManyScans = false;
};

JpegErrors& ErrorsOf(j_common_ptr info) {
    return *reinterpret_cast<JpegErrors*>(info->err);
}

[[noreturn]] void OnError(j_common_ptr info) {
    JpegErrors& errors = ErrorsOf(info);
    info->err->format_message(info, errors.message);
    std::longjmp(errors.jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    JpegErrors& errors = ErrorsOf(info);
    if (errors.warnings++ == 0) info->err->format_message(info, errors.warning);
}

// Decoding stops once a stream has more scans than any real file: each scan may revisit every
// coefficient, so their count bounds the work.
void OnProgress(j_common_ptr info) {
    auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    JpegErrors& errors = ErrorsOf(info);
    if (decoder->input_scan_number > int(errors.maxScans)) {
        errors.tooManyScans = true;
        std::snprintf(errors.message, sizeof errors.message, "more than %u scans", errors.maxScans);
        std::longjmp(errors.jump, 1);
    }
}

void InstallErrors(jpeg_common_struct* info, JpegErrors& errors) {
    info->err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.emit_message = OnMessage;
}

bool IsIccMarker(const jpeg_marker_struct* marker) {
    return marker->marker == kIccMarker && marker->data_length >= kIccOverhead &&
           std::memcmp(marker->data, kIccSignature, sizeof kIccSignature) == 0;
}

bool HasIccMarker(j_decompress_ptr decoder) {
    for (auto* marker = decoder->marker_list; marker; marker = marker->next) {
        if (IsIccMarker(marker)) return true;
    }
    return false;
}

void SaveEveryMarker(j_decompress_ptr decoder) {
    for (int app = 0; app < 16; ++app)
        jpeg_save_markers(decoder, JPEG_APP0 + app, kMarkerLengthLimit);
    jpeg_save_markers(decoder, JPEG_COM, kMarkerLengthLimit);
}

// The reading half, in a frame of its own so that nothing with a destructor lies between
// setjmp and a longjmp out of the library.
struct JpegReader {
    jpeg_decompress_struct decoder{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;

    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&decoder);
    }
};

bool OpenReader(JpegReader& reader, Bytes image, const ImageLimits& limits) {
    InstallErrors(reinterpret_cast<jpeg_common_struct*>(&reader.decoder), reader.errors);
    reader.errors.maxScans = limits.maxScans;
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&reader.decoder);
    reader.created = true;
    reader.decoder.mem->max_memory_to_use = long(limits.maxMemoryBytes);
    reader.progress.progress_monitor = OnProgress;
    reader.decoder.progress = &reader.progress;
    jpeg_mem_src(&reader.decoder, image.data(), static_cast<unsigned long>(image.size()));
    SaveEveryMarker(&reader.decoder);
    jpeg_read_header(&reader.decoder, TRUE);
    return true;
}

ImageOutcome ReaderFailure(const JpegReader& reader) {
    int code = reader.errors.manager.msg_code;
    if (reader.errors.tooManyScans || code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) {
        return Outcome(ImageFormat::Jpeg, kStatusImageTooLarge, reader.errors.message);
    }
    return Outcome(ImageFormat::Jpeg, kStatusImageDamaged, reader.errors.message);
}

// libjpeg hands the reassembled profile out in a malloc'd block.
struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

bool ReadIcc(JpegReader& reader, std::unique_ptr<JOCTET, FreeBlock>& block, unsigned& length) {
    if (setjmp(reader.errors.jump)) return false;
    JOCTET* data = nullptr;
    length = 0;
    boolean found = jpeg_read_icc_profile(&reader.decoder, &data, &length);
    block.reset(data);
    return found;
}

// The written stream goes into a vector the writer owns. (libjpeg's own memory destination
// frees its buffer when it grows but tells the caller the new one only at the end, so a stream
// that fails half-way would leave the caller a pointer already freed.)
struct VectorDestination {
    jpeg_destination_mgr manager{};  // first: libjpeg's pointer to it is one to the whole
    std::vector<uint8_t> bytes;
};

constexpr size_t kFirstOutputBytes = 64 * 1024;

VectorDestination& DestinationOf(j_compress_ptr encoder) {
    return *reinterpret_cast<VectorDestination*>(encoder->dest);
}

// Grows the vector to size, or stops the stream as out of memory.
void GrowOutput(j_compress_ptr encoder, size_t size) {
    VectorDestination& destination = DestinationOf(encoder);
    const size_t used = destination.bytes.size() - destination.manager.free_in_buffer;
    bool grown = true;
    try {
        destination.bytes.resize(size);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) ERREXIT1(encoder, JERR_OUT_OF_MEMORY, 0);
    destination.manager.next_output_byte = destination.bytes.data() + used;
    destination.manager.free_in_buffer = destination.bytes.size() - used;
}

void StartOutput(j_compress_ptr encoder) {
    DestinationOf(encoder).bytes.clear();
    DestinationOf(encoder).manager.free_in_buffer = 0;
    GrowOutput(encoder, kFirstOutputBytes);
}

// libjpeg calls this with the whole buffer full.
boolean EmptyOutput(j_compress_ptr encoder) {
    GrowOutput(encoder, DestinationOf(encoder).bytes.size() * 2);
    return TRUE;
}

void EndOutput(j_compress_ptr encoder) {
    VectorDestination& destination = DestinationOf(encoder);
    destination.bytes.resize(destination.bytes.size() - destination.manager.free_in_buffer);
}

struct JpegWriter {
    jpeg_compress_struct encoder{};
    JpegErrors errors{};
    VectorDestination destination;
    bool created = false;

    ~JpegWriter() {
        if (created) jpeg_destroy_compress(&encoder);
    }

    void UseDestination() {
        destination.manager.init_destination = StartOutput;
        destination.manager.empty_output_buffer = EmptyOutput;
        destination.manager.term_destination = EndOutput;
        encoder.dest = &destination.manager;
    }
};

void WriteMarkers(JpegWriter& writer, j_decompress_ptr decoder, Bytes profile) {
    bool written = false;
    auto writeProfile = [&] {
        if (written) return;
        jpeg_write_icc_profile(&writer.encoder, profile.data(), unsigned(profile.size()));
        written = true;
    };
    for (auto* marker = decoder->marker_list; marker; marker = marker->next) {
        bool leading = marker->marker == JPEG_APP0 || marker->marker == JPEG_APP0 + 1;
        if (IsIccMarker(marker)) {
            writeProfile();
            continue;
        }
        // A new profile goes after the JFIF and Exif markers, which must come first.
        if (!leading) writeProfile();
        jpeg_write_marker(&writer.encoder, marker->marker, marker->data, marker->data_length);
    }
    writeProfile();
}

bool CopyCoefficients(JpegReader& reader, JpegWriter& writer, Bytes profile,
                      jvirt_barray_ptr*& coefficients) {
    InstallErrors(reinterpret_cast<jpeg_common_struct*>(&writer.encoder), writer.errors);
    if (setjmp(reader.errors.jump)) return false;
    if (setjmp(writer.errors.jump)) {
        std::memcpy(reader.errors.message, writer.errors.message, sizeof reader.errors.message);
        return false;
    }
    coefficients = jpeg_read_coefficients(&reader.decoder);
    if (reader.errors.warnings > 0) {
        std::memcpy(reader.errors.message, reader.errors.warning, sizeof reader.errors.message);
        return false;
    }
    jpeg_create_compress(&writer.encoder);
    writer.created = true;
    writer.UseDestination();
    jpeg_copy_critical_parameters(&reader.decoder, &writer.encoder);
    // Every marker of the source is copied as it stands, the JFIF and Adobe ones included.
    writer.encoder.write_JFIF_header = FALSE;
    writer.encoder.write_Adobe_marker = FALSE;
    writer.encoder.optimize_coding = TRUE;
    writer.encoder.arith_code = reader.decoder.arith_code;
    if (reader.decoder.progressive_mode) jpeg_simple_progression(&writer.encoder);
    jpeg_write_coefficients(&writer.encoder, coefficients);
    WriteMarkers(writer, &reader.decoder, profile);
    jpeg_finish_compress(&writer.encoder);
    jpeg_finish_decompress(&reader.decoder);
    return true;
}

}  // namespace

ImageOutcome ExtractJpeg(Bytes image, std::vector<uint8_t>& profile, const ImageLimits& limits) {
    JpegReader reader;
    if (!OpenReader(reader, image, limits)) return ReaderFailure(reader);
    std::unique_ptr<JOCTET, FreeBlock> block;
    unsigned length = 0;
    bool hadMarker = HasIccMarker(&reader.decoder);
    if (!ReadIcc(reader, block, length)) {
        if (reader.errors.message[0]) return ReaderFailure(reader);
        if (!hadMarker) return Outcome(ImageFormat::Jpeg, kStatusImageNoProfile);
        return Outcome(ImageFormat::Jpeg, kStatusImageDamaged,
                       "its ICC_PROFILE markers are missing pieces, repeat a piece or disagree "
                       "on their count");
    }
    profile.assign(block.get(), block.get() + length);
    return Outcome(ImageFormat::Jpeg, kStatusOk);
}

ImageOutcome EmbedJpeg(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits) {
    if (profile.size() > kIccPiece * kMaxIccPieces) {
        return Outcome(ImageFormat::Jpeg, kStatusImageProfileTooLarge,
                       "a JPEG holds at most 255 ICC_PROFILE markers of 65519 bytes");
    }
    JpegReader reader;
    if (!OpenReader(reader, image, limits)) return ReaderFailure(reader);
    uint64_t pixels = uint64_t(reader.decoder.image_width) * reader.decoder.image_height;
    if (pixels > limits.maxPixels) {
        return Outcome(ImageFormat::Jpeg, kStatusImageTooLarge,
                       std::to_string(reader.decoder.image_width) + " x " +
                           std::to_string(reader.decoder.image_height) + " pixels");
    }
    JpegWriter writer;
    jvirt_barray_ptr* coefficients = nullptr;
    if (!CopyCoefficients(reader, writer, profile, coefficients)) return ReaderFailure(reader);
    out = std::move(writer.destination.bytes);
    return Outcome(ImageFormat::Jpeg, kStatusOk);
}

}  // namespace image_formats
