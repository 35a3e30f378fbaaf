/*
 * Looks up captions in the database and writes texts into clips, passing quietly over an absent
 * table, row or field.
 */
#include "screens/views/gui/modals/MenuText.hpp"

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo::screens {

std::string languageCaption(std::string_view key) {
    // A missing table and a missing row both fall through to the key, but an empty caption in a
    // row that was found is returned empty.
    if (auto table = db::DataBase::table("Language"))
        if (auto row = table->findBy(rt::Value::object({{"name", std::string(key)}})).recordAs<db::LanguageData>())
            return row->caption;
    return std::string(key);
}

void writeText(const rt::MovieClip& clip, const std::string& path, const std::string& text) {
    if (auto field = clip.childAs<rt::TextField>(path)) field->setText(text);
}

}  // namespace korvelo::screens
