// Objects whose fields disagree with each other are refused when they are encoded, each with
// the text of the structure and the field that refused it, as a decoder's refusal carries it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/chromaticity_type.h"
#include "model/colorant_types.h"
#include "model/curve.h"
#include "model/description_text.h"
#include "model/dict_type.h"
#include "model/mlut_type.h"
#include "model/mpet_type.h"
#include "model/multi_localized_type.h"
#include "model/number_array_types.h"
#include "model/profile.h"
#include "model/profile_id_type.h"
#include "model/profile_sequence_type.h"
#include "model/tag_type_registry.h"
#include "model/text_type.h"
#include "model/vcgt_type.h"
#include "model/xyz_type.h"

namespace {

// Runs a table of small refusals and checks how each reason text begins. A row holds a callable
// that makes its own object, sets few or no fields and returns the resulting status; the loop at
// the end calls the rows in order and compares each text with the row's prefix. The first rows go
// through Encode, the last ones through other calls: setting text, creating or loading a curve,
// setting a tag and decoding bytes.
struct Case {
    const char* name;
    std::function<iccStatus()> refuse;
    // How the reason begins: the structure that refused.
    const char* structure;
};

TEST(RefusalReasons, EncodingDisagreeingFieldsNamesTheStructureAndField) {
    const Case cases[] = {
        {"chromaticity points short of the count",
         [] {
             iccChromaticityType tag;
             // Only the count is set, so it claims 3 points against a list left as constructed.
             tag.channelCount = 3;
             return tag.Encode();
         },
         "chrm: points"},
        {"colorant order short of the count",
         [] {
             iccColorantOrderType tag;
             tag.count = 2;
             return tag.Encode();
         },
         "clro: order"},
        {"colorant table short of the count",
         [] {
             iccColorantTableType tag;
             tag.count = 1;
             return tag.Encode();
         },
         "clrt: colorants"},
        {"s15Fixed16 values short of the count",
         [] {
             iccS15Fixed16ArrayType tag;
             tag.valueCount = 4;
             return tag.Encode();
         },
         "sf32: values"},
        {"number array of another width",
         [] {
             iccNumberArrayType tag;
             tag.SetTypeSignature(kTypeUInt16Array);
             // The signature stands for 16-bit numbers, 2 bytes each, so a width of 4 contradicts
             // it.
             tag.width = 4;
             return tag.Encode();
         },
         "number array: value width"},
        {"video card table of 3-byte entries",
         [] {
             iccVcgtType tag;
             tag.form = kVcgtTableForm;
             tag.entrySize = 3;
             return tag.Encode();
         },
         "vcgt: table entries"},
        {"process elements short of the count",
         [] {
             iccMultiProcessElementsType tag;
             tag.elementCount = 2;
             return tag.Encode();
         },
         "mpet: elements"},
        {"sequence identifiers short of the count",
         [] {
             iccProfileSequenceIdType tag;
             tag.count = 1;
             return tag.Encode();
         },
         "psid: entries"},
        {"lutAToB matrix of 5 values",
         [] {
             iccMlutType tag;
             tag.SetTypeSignature(kLutAToBSignature);
             // A full lutAToB matrix has 12 numbers, 9 coefficients and 3 offsets; 5 is neither
             // that nor an empty matrix.
             tag.matrix.assign(5, 0);
             return tag.Encode();
         },
         "lutAToB: matrix"},
        {"multi-localized text with nothing to encode",
         [] {
             iccMultiLocalizedUnicodeType tag;
             return tag.Encode();
         },
         "mluc: nothing"},
        {"description with nothing to encode",
         [] {
             iccTextDescriptionType tag;
             return tag.Encode();
         },
         "desc: nothing"},
        {"sequence with nothing to encode",
         [] {
             iccProfileSequenceDescType tag;
             return tag.Encode();
         },
         "pseq: nothing"},
        {"empty description holder",
         [] {
             iccDescriptionText holder;
             return holder.SetText("text");
         },
         "description: holds no"},
        {"curve holder of a type that is no curve",
         [] {
             iccCurve curve;
             return curve.CreateFor(MakeSignature("XYZ "));
         },
         "curve: type"},
        {"curve of a tag the profile lacks",
         [] {
             iccProfileRW profile;
             iccCurve curve;
             return curve.LoadFromProfileBySignature(MakeSignature("rTRC"), profile);
         },
         "curve: the profile"},
        {"tag of a size below 0",
         [] {
             iccProfileRW profile;
             // The pointer is null as well, but the expected text is about the size, so the size
             // has to be what is refused.
             return profile.SetTag(MakeSignature("cprt"), nullptr, -1);
         },
         "tag: a size"},
        {"type without a model class",
         [] {
             // Only four of the 12 bytes are given and the language sets the other eight to 0,
             // which leaves a type of 'scrn' under the tag signature 'zzzz'.
             const uint8_t bytes[12] = {'s', 'c', 'r', 'n'};
             return DecodeTagBytes(MakeSignature("zzzz"), bytes, sizeof bytes);
         },
         "tag: its type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object made inside the callable is gone once it returns, so the reason read below
        // must not live in that object.
        const iccStatus status = c.refuse();
        EXPECT_TRUE(status.failed()) << status.code();
        // Ends the test on a null reason, because building a std::string from null is undefined.
        ASSERT_NE(status.reason(), nullptr);
        // rfind from position 0 can match only at the start: it gives 0 when the reason begins
        // with the prefix and npos otherwise.
        EXPECT_EQ(std::string(status.reason()).rfind(c.structure, 0), 0u) << status.reason();
    }
}

}  // namespace
