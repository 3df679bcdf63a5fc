// A parser for the engine's tests: every hook answers from tables that a
// test (or a golden case's "hooks" file) fills, and what the base
// application would answer (field echoes, paths, condition forms) comes from
// the shared base variables. The page goes into `page`.
#pragma once

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/configured_program.h"
#include "base/form_fields.h"
#include "base/place.h"
#include "template/cgi_variables.h"
#include "template/czl_parser.h"
#include "template/include_name.h"
#include "template/page_paths.h"

namespace hodomex {

class TableParser : public CZLParser {
public:
    TableParser() {
        CaptureOutput(&page);
        SetTraceLevel(0);
    }

    // Hook tables.
    std::map<std::string, std::string> variables;         // program text
    std::map<std::string, std::string> outsideVariables;  // request or server text
    std::map<std::string, int> conditions;
    std::map<std::string, int> loopItems;  // loop name -> number of items
    std::set<std::string> restartingLoops;  // start again after answering "no more"
    std::set<std::pair<std::string, std::string>> checked;  // (name, value)
    std::set<std::string> selectedValues;
    std::map<std::string, std::string> userTexts;
    std::map<std::string, std::string> outputs;  // WriteOutput item -> text written
    std::map<std::string, std::string> hiddenTexts;  // WriteHidden name -> link text
    std::string backFile;
    std::string includeDirectory;
    std::map<std::string, std::string> environment;

    // What the base variables read.
    FormFields fields;
    ConfiguredProgram config;
    PagePaths paths{config, fields};
    Place origin;
    Place destination;
    CgiConditionState state;

    std::string page;
    std::vector<std::string> calls;  // hook calls, in order, for tests that check them

    int GetVariable(const String& name, TemplateValue& value) override {
        if (auto found = variables.find(name.str()); found != variables.end()) {
            value.SetText(found->second);
            return 1;
        }
        if (auto found = outsideVariables.find(name.str()); found != outsideVariables.end()) {
            value.SetOutsideText(found->second);
            return 1;
        }
        // $GEO_ITEM_<LOOP NAME> is the current item number of that loop.
        for (const auto& [loop, position] : loopPositions_) {
            String itemName = "$GEO_ITEM_" + String(loop).ToUpper();
            if (itemName.EqualsExactly(name)) {
                value.SetText(String(position));
                return 1;
            }
        }
        return GetCgiVariable(name, {fields, paths, origin, destination, *this}, value);
    }

    int EvaluateCondition(const String& key) override {
        calls.push_back("condition " + key.str());
        if (auto found = conditions.find(key.str()); found != conditions.end()) return found->second;
        return EvaluateCgiCondition(key, fields, state, [this](const std::string& variable) -> std::optional<std::string> {
            auto found = environment.find(variable);
            if (found == environment.end()) return std::nullopt;
            return found->second;
        });
    }

    int NextLoopItem(const String& loopName) override {
        calls.push_back("loop " + loopName.str());
        int& position = loopPositions_[loopName.str()];
        if (position >= loopItems[loopName.str()]) {
            if (restartingLoops.count(loopName.str())) position = 0;
            return 0;
        }
        ++position;
        return 1;
    }

    int GetCheckedState(const String& name, const String& value) override {
        calls.push_back("checked " + name.str() + " " + value.str());
        return checked.count({name.str(), value.str()}) ? 1 : 0;
    }

    int GetSelectedState(const String& value, const String&, const String& optionListName) override {
        calls.push_back("selected " + value.str() + " in " + optionListName.str());
        return selectedValues.count(value.str()) ? 1 : 0;
    }

    int GetUserDefinedText(const String& name, std::optional<String>& text) override {
        if (auto found = userTexts.find(name.str()); found != userTexts.end()) text = String(found->second);
        return 1;
    }

    int WriteOutput(const String& itemName) override {
        calls.push_back("output " + itemName.str());
        auto found = outputs.find(itemName.str());
        if (found == outputs.end()) return 0;
        OutputLine(found->second);
        return 1;
    }

    int WriteHidden(const String& name, String& text, int mode) override {
        calls.push_back("hidden " + name.str() + " " + std::to_string(mode));
        auto found = hiddenTexts.find(name.str());
        if (found == hiddenTexts.end()) return 0;
        text = found->second;
        return 1;
    }

    int GetBackFileName(String& fileName) override {
        if (backFile.empty()) return 0;
        fileName = backFile;
        return 1;
    }

    int BeginInsert(const String& blockName) override {
        calls.push_back("insert " + blockName.str());
        return 0;
    }

    int LocateInclude(const String& name, String& path) override {
        return LocateIncludeIn(includeDirectory, name, path);
    }

    String GetVersionText() override { return "Testparser 1.0"; }

    // Fills the tables from the lines of a golden case's "hooks" file:
    //   var NAME TEXT | outside NAME TEXT | cond KEY 0|1 | loop NAME COUNT |
    //   restartingloop NAME COUNT |
    //   checked NAME VALUE | selected VALUE | userdef NAME TEXT |
    //   output NAME TEXT | hidden NAME TEXT | listfield NAME VALUE |
    //   setting KEY VALUE (section PARSER) | env NAME VALUE |
    //   origin CITY STATE | destination CITY STATE | flag results|static_origin|... |
    //   trace LEVEL | mime TYPE ("-" for empty)
    // TEXT runs to the end of the line; "\n" in it stands for a newline.
    // Answers the MIME type to parse with.
    String LoadHooks(const std::string& fileName) {
        String mime = "text/html";
        std::ifstream file(fileName);
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string kind, first, rest;
            words >> kind >> first;
            std::getline(words >> std::ws, rest);
            rest = Unescape(rest);
            if (kind == "var") variables[first] = rest;
            else if (kind == "outside") outsideVariables[first] = rest;
            else if (kind == "cond") conditions[first] = std::stoi(rest);
            else if (kind == "loop") loopItems[first] = std::stoi(rest);
            else if (kind == "restartingloop") {
                loopItems[first] = std::stoi(rest);
                restartingLoops.insert(first);
            }
            else if (kind == "checked") checked.insert({first, rest});
            else if (kind == "selected") selectedValues.insert(first);
            else if (kind == "userdef") userTexts[first] = rest;
            else if (kind == "output") outputs[first] = rest;
            else if (kind == "hidden") hiddenTexts[first] = rest;
            else if (kind == "listfield") RequestParameters().SetField(first.c_str(), rest);
            else if (kind == "setting") config.SetString(first.c_str(), rest.c_str(), "PARSER");
            else if (kind == "env") environment[first] = rest;
            else if (kind == "origin") SetEnd(origin, first, rest);
            else if (kind == "destination") SetEnd(destination, first, rest);
            else if (kind == "flag") SetFlag(first);
            else if (kind == "trace") SetTraceLevel(std::stoi(first));
            else if (kind == "mime") mime = first == "-" ? "" : first;
        }
        return mime;
    }

private:
    static std::string Unescape(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                out += '\n';
                ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    static void SetEnd(Place& end, const std::string& city, const std::string& state) {
        end.city = city == "-" ? "" : city;
        end.state = state == "-" ? "" : state;
    }
    void SetFlag(const std::string& name) {
        if (name == "results") state.results = true;
        if (name == "origin_city_ambig") state.originCityAmbiguous = true;
        if (name == "dest_city_ambig") state.destinationCityAmbiguous = true;
        if (name == "static_origin") state.staticOrigin = true;
        if (name == "static_destination") state.staticDestination = true;
        if (name == "route_done") state.routeStatus = 0;
    }

    std::map<std::string, int> loopPositions_;
};

}  // namespace hodomex
