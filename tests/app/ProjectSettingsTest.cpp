/*
 * Checks the table of project locales and how the project settings file fills it and is written
 * from it. ReadIni and WriteIni work on the ProjectLocales singleton rather than on a list inside
 * the settings object, so that table is shared state. The fixture therefore deletes the singleton
 * before and after its tests, and the round trip also deletes it between writing and reading to
 * prove the data came from the file. The tests of the table alone use a local object and need no
 * fixture.
 */
#include "app/ProjectLocales.h"
#include "app/ProjectSettings.h"

#include "support/SettingsFolderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    class ProjectSettingsTest : public SettingsFolderTest
    {
    protected:
        void SetUp() override
        {
            SettingsFolderTest::SetUp();
            ProjectLocales::DeleteInstance();
        }
        void TearDown() override { ProjectLocales::DeleteInstance(); }

        // Copies the singleton's names and definition files in table order as plain strings, so a
        // whole table can be compared at once.
        std::vector<std::pair<std::string, std::string>> Locales() const
        {
            std::vector<std::pair<std::string, std::string>> result;
            const ProjectLocales& locales = *ProjectLocales::Instance();
            for (std::size_t i = 0; i < locales.GetCount(); ++i)
                result.emplace_back(locales.Get(i)->name.CStr(), locales.Get(i)->definitionFile.CStr());
            return result;
        }
    };
}

TEST(ProjectLocales, RefuseEmptyFieldsAndNamesAddedBefore)
{
    ProjectLocales locales;
    EXPECT_TRUE(locales.Add(String("en"), String("en.def")));
    // A duplicate is refused and the first definition file stays. Refused entries take no index,
    // so "de" lands at 1.
    EXPECT_FALSE(locales.Add(String("en"), String("other.def")));
    EXPECT_FALSE(locales.Add(String(""), String("x.def")));
    EXPECT_FALSE(locales.Add(String("fr"), String("")));
    EXPECT_TRUE(locales.Add(String("de"), String("de.def")));
    ASSERT_EQ(locales.GetCount(), 2u);
    EXPECT_STREQ(locales.Get(1)->name.CStr(), "de");
    EXPECT_EQ(locales.Get(2), nullptr);
    EXPECT_STREQ(locales.Find(String("en"))->definitionFile.CStr(), "en.def");
    EXPECT_EQ(locales.Find(String("fr")), nullptr);
}

// Preferring moves one locale to the front; the rest keep their order and
// the table's own order never changes.
TEST(ProjectLocales, PreferMovesOneLocaleToTheFront)
{
    ProjectLocales locales;
    for (const char* name : {"eng", "deu", "fra"})
        ASSERT_TRUE(locales.Add(String(name), String("x.def")));
    // Joins the names by walking the preferred positions until GetPreferred returns null past the
    // end.
    const auto preferred = [&locales] {
        std::string names;
        for (std::size_t index = 0; locales.GetPreferred(index) != nullptr; ++index)
            names += std::string(locales.GetPreferred(index)->name.CStr()) + " ";
        return names;
    };
    EXPECT_EQ(preferred(), "eng deu fra ");
    EXPECT_TRUE(locales.Prefer(String("fra")));
    EXPECT_EQ(preferred(), "fra eng deu ");
    // Repeating the preference or passing an empty name succeeds without moving anything; an
    // unknown name fails and also leaves the order alone.
    EXPECT_TRUE(locales.Prefer(String("fra")));
    EXPECT_TRUE(locales.Prefer(String("")));
    EXPECT_FALSE(locales.Prefer(String("pol")));
    EXPECT_EQ(preferred(), "fra eng deu ");
    EXPECT_STREQ(locales.Get(0)->name.CStr(), "eng");
}

TEST_F(ProjectSettingsTest, LocalesAreTakenByTheirAttributesPositions)
{
    // The first attribute is taken as the name and the second as the file, whatever they are
    // called, so the "fr" element comes out swapped. An element with a single attribute, a
    // repeated name or an empty name is dropped; a third attribute is ignored.
    sandbox.Folder().Write(
        "project.ini",
        "<?xml version=\"1.1\" encoding=\"UTF-8\" ?>\n<FILE type=\"PROJ\" version=\"5\"><Locales>"
        "<Locale name=\"STR: en\" definitionFile=\"STR: loc/en.def\"/>"
        "<Locale name=\"STR: alone\"/>"
        "<Locale definitionFile=\"STR: loc/fr.def\" name=\"STR: fr\"/>"
        "<Locale name=\"STR: en\" definitionFile=\"STR: loc/again.def\"/>"
        "<Locale name=\"STR: \" definitionFile=\"STR: loc/empty.def\"/>"
        "<Locale name=\"STR: de\" definitionFile=\"STR: loc/de.def\" extra=\"STR: x\"/>"
        "<Other a=\"STR: x\" b=\"STR: y\"/>"
        "</Locales></FILE>\n");
    ProjectSettings settings;
    ASSERT_TRUE(settings.ReadIni(SystemPath("project.ini")));
    EXPECT_EQ(settings.GetVersion(), 5u);
    EXPECT_EQ(Locales(), (std::vector<std::pair<std::string, std::string>>{
                             {"en", "loc/en.def"}, {"loc/fr.def", "fr"}, {"de", "loc/de.def"}}));

    EXPECT_FALSE(settings.ReadIni(SystemPath("missing.ini")));
}

TEST_F(ProjectSettingsTest, WrittenLocalesReadBackInOrder)
{
    ProjectLocales::Instance()->Add(String("pl"), String("loc/pl.def"));
    ProjectLocales::Instance()->Add(String("cs"), String("loc/cs.def"));
    ProjectSettings settings;
    ASSERT_TRUE(settings.WriteIni(SystemPath("project.ini")));
    const std::string text = sandbox.Folder().ReadText("project.ini");
    EXPECT_NE(text.find("type=\"PROJ\""), std::string::npos);
    EXPECT_NE(text.find("author=\"TolvEngine\""), std::string::npos);

    ProjectLocales::DeleteInstance();
    ASSERT_TRUE(settings.ReadIni(SystemPath("project.ini")));
    EXPECT_EQ(Locales(),
              (std::vector<std::pair<std::string, std::string>>{{"pl", "loc/pl.def"}, {"cs", "loc/cs.def"}}));

    // Init reads "project.ini" of the installation folder.
    ProjectLocales::DeleteInstance();
    // The text written above is reused here, so both locales must come back through Init's own
    // path.
    sandbox.Folder().Write("game/project.ini", text);
    EXPECT_TRUE(GetProjectSettings().Init());
    EXPECT_EQ(ProjectLocales::Instance()->GetCount(), 2u);
}
