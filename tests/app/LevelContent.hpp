#pragma once
// The level flow's tests on the game's own data: the `Levels`, `Achievements`
// and `Language` tables filled from content/datas, and the game model at a
// level start with an empty log. Both are emptied again at the end.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string_view>

#include "app/helpers/GameModel.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/db/tables/Registration.hpp"

namespace apptest {

class LevelContent {
public:
    LevelContent() { refill(); }
    ~LevelContent() {
        model->removeAllEventListeners();
        model->reset();
        model->setLevelData(nullptr);
        setLog([] { return rt::Value(); });
        korvelo::db::emptyContentTables();
        korvelo::db::DataBase::reset();
    }
    LevelContent(const LevelContent&) = delete;
    LevelContent& operator=(const LevelContent&) = delete;

    /// The tables as the data files give them and the model as a level
    /// start leaves it, again (between the cases of a table).
    void refill() {
        namespace db = korvelo::db;
        db::DataBase::reset();
        db::registerContentTypes();
        db::emptyContentTables();
        pugi::xml_document levels, achievements, language;
        EXPECT_TRUE(levels.load_file(KORVELO_CONTENT_DIR "/datas/levels.xml"));
        EXPECT_TRUE(achievements.load_file(KORVELO_CONTENT_DIR "/datas/achievements.xml"));
        EXPECT_TRUE(language.load_file(KORVELO_CONTENT_DIR "/datas/language.xml"));
        db::DataBase::initTables(
            {levels.document_element(), achievements.document_element(), language.document_element()});
        model->reset();
        setLog([] { return rt::Value::list(); });
    }

    /// The `Levels` row of that name ("level3").
    static std::shared_ptr<korvelo::db::LevelData> level(std::string_view name) {
        for (const auto& row : korvelo::db::DataBase::table("Levels")->rows()->items)
            if (auto l = row.recordAs<korvelo::db::LevelData>(); l && l->name == name) return l;
        ADD_FAILURE() << "no level " << name;
        return nullptr;
    }
    /// The first `Achievements` row of that code.
    static std::shared_ptr<korvelo::db::AchievementData> achievement(std::string_view code) {
        for (const auto& row : korvelo::db::DataBase::table("Achievements")->rows()->items)
            if (auto a = row.recordAs<korvelo::db::AchievementData>(); a && a->code == code) return a;
        ADD_FAILURE() << "no achievement " << code;
        return nullptr;
    }

    std::shared_ptr<korvelo::app::GameModel> model = korvelo::app::GameModel::instance();

private:
    template <class Make>
    void setLog(Make make) {
        model->setInteractions(make());
        model->setTimeline(make());
        model->setAchievements(make());
        model->setSpecialTasks(make());
        model->setMiniGames(make());
    }
};

}  // namespace apptest
