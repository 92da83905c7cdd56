// TitleAnswers: what the upload posts carry and what the searches and the title request answer.
//
// Posts arrive as form fields (FormCodec) and become records for TitleStore; searches answer lines of
// "|"-separated fields, the first line "1|message" for success or another code with a message the
// program shows; a title answers XML whose every value is form-encoded (so names, roles and notes
// with "<", "&", quotes, "|" or line breaks survive, and the XML stays well formed whatever was
// uploaded).
#pragma once

#include "FormCodec.h"
#include "TitleStore.h"

#include <string>
#include <variant>
#include <vector>

namespace titled {

struct UploadError {
    std::string message;
};

// The title post: TITLE, EDITION, BARCODE, DVD_CASE, DVD_RELEASE_DATE, RATING, REGION_n, COUNTRY,
// STUDIO, DISTRIBUTOR, GENRE, DESCRIPTION, URL_1, AWARDS, EASTER_EGGS, DISC_NO (and fixed fields the
// service decides itself: an upload is never visible before it is approved).
std::variant<TitleRecord, UploadError> titleFromForm(const FormFields& form);

struct DiscUpload {
    std::int64_t titleId = 0;
    DiscRecord disc;
};
// The disc post: SHLF_DVD_ID, NAME, LAYERS, VIDEO_*, RUNTIME, MOVIE_RELEASE_DATE, AUDIO_k, SUBTITLE_k,
// FEATURE_k, CREW_k, CAST_k.
std::variant<DiscUpload, UploadError> discFromForm(const FormFields& form);

std::string searchAnswer(const std::vector<SearchHit>& hits);
std::string statusAnswer(int code, const std::string& message);
std::string titleXml(const TitleRecord& title);

// "DVD-9 (SS/DL)" -> "DVD-9": the layer code the title answer names.
std::string layerCode(const std::string& layers);

} // namespace titled
