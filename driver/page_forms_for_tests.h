// Reads the forms and links of a generated page as a browser submits and
// follows them: each form's successful controls (text and hidden inputs,
// checked radio buttons and check boxes, each select's selected or first
// option) in page order, URL-encoded as a form post; each link's href.
// Enough HTML for the site's own pages, not a general parser.
#pragma once

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace hodomex {

struct PageForm {
    std::string classes;  // the form's class attribute
    std::vector<std::pair<std::string, std::string>> fields;

    // name=value&... as application/x-www-form-urlencoded.
    std::string Body() const;
    // The value of the first field of that name, "" when none.
    std::string Field(const std::string& name) const;
    bool Has(const std::string& name) const;
};

namespace page_forms_detail {

inline std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline std::string DecodeEntities(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                                                            {"&quot;", '"'}, {"&#39;", '\''}, {"&#36;", '$'},
                                                            {"&#64;", '@'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            const std::string_view name(entity);
            if (text.compare(i, name.size(), name) == 0) {
                out += c;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

inline std::string Encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// One tag: its lower-cased name and attributes (names lower-cased, values
// with their entities decoded; a bare attribute has an empty value).
struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    size_t end = 0;  // just past the '>'

    bool Has(const std::string& attribute) const {
        for (const auto& [key, value] : attributes) {
            if (key == attribute) return true;
        }
        return false;
    }
    std::string Get(const std::string& attribute) const {
        for (const auto& [key, value] : attributes) {
            if (key == attribute) return value;
        }
        return "";
    }
};

// The tag that starts at `at` (a '<').
inline Tag ReadTag(const std::string& page, size_t at) {
    Tag tag;
    size_t i = at + 1;
    auto skipSpace = [&] {
        while (i < page.size() && std::isspace(static_cast<unsigned char>(page[i]))) ++i;
    };
    auto word = [&] {
        const size_t start = i;
        while (i < page.size() && !std::isspace(static_cast<unsigned char>(page[i])) && page[i] != '>' &&
               page[i] != '=' && page[i] != '/') {
            ++i;
        }
        return Lower(page.substr(start, i - start));
    };
    tag.name = word();
    for (;;) {
        skipSpace();
        if (i >= page.size()) break;
        if (page[i] == '>') {
            ++i;
            break;
        }
        if (page[i] == '/') {
            ++i;
            continue;
        }
        std::string key = word();
        skipSpace();
        std::string value;
        if (i < page.size() && page[i] == '=') {
            ++i;
            skipSpace();
            if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
                const char quote = page[i++];
                const size_t close = page.find(quote, i);
                value = page.substr(i, close - i);
                i = close == std::string::npos ? page.size() : close + 1;
            } else {
                const size_t start = i;
                while (i < page.size() && !std::isspace(static_cast<unsigned char>(page[i])) && page[i] != '>') ++i;
                value = page.substr(start, i - start);
            }
        }
        if (key.empty()) {
            ++i;  // a stray character
            continue;
        }
        tag.attributes.emplace_back(std::move(key), DecodeEntities(value));
    }
    tag.end = i;
    return tag;
}

// Calls visit(tag) for every tag from `from` to `to` (or the page's end).
template <typename Visit>
void ForEachTag(const std::string& page, size_t from, size_t to, Visit visit) {
    for (size_t at = page.find('<', from); at != std::string::npos && at < to; at = page.find('<', at + 1)) {
        if (at + 1 < page.size() && (page[at + 1] == '!' || page[at + 1] == '/')) {
            // A comment, a trace line or an end tag: only </select> and
            // </form> matter, and they are looked for by name.
            Tag end;
            end.name = Lower(page.substr(at + 1, page.find('>', at) - at - 1));
            end.end = page.find('>', at) + 1;
            visit(end);
            continue;
        }
        visit(ReadTag(page, at));
    }
}

}  // namespace page_forms_detail

inline std::string PageForm::Body() const {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += page_forms_detail::Encode(name) + "=" + page_forms_detail::Encode(value);
    }
    return body;
}

inline std::string PageForm::Field(const std::string& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) return value;
    }
    return "";
}

inline bool PageForm::Has(const std::string& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) return true;
    }
    return false;
}

inline std::vector<PageForm> ReadForms(const std::string& page) {
    using namespace page_forms_detail;
    std::vector<PageForm> forms;
    PageForm* form = nullptr;
    // The select being read: its name, first option, selected option.
    struct Select {
        std::string name, first, selected;
        bool open = false, anyOption = false, anySelected = false;
    } select;
    std::string pendingOption;  // an option without VALUE takes its text
    ForEachTag(page, 0, std::string::npos, [&](const Tag& tag) {
        if (tag.name == "form") {
            forms.push_back(PageForm{tag.Get("class"), {}});
            form = &forms.back();
            return;
        }
        if (tag.name == "/form") {
            form = nullptr;
            return;
        }
        if (!form) return;
        if (tag.name == "input") {
            const std::string type = Lower(tag.Get("type"));
            const std::string name = tag.Get("name");
            if (name.empty() || type == "submit" || type == "button" || type == "reset") return;
            if ((type == "radio" || type == "checkbox") && !tag.Has("checked")) return;
            std::string value = tag.Get("value");
            if ((type == "radio" || type == "checkbox") && !tag.Has("value")) value = "on";
            form->fields.emplace_back(name, value);
        } else if (tag.name == "select") {
            select = Select{tag.Get("name"), "", "", true, false, false};
        } else if (tag.name == "option" && select.open) {
            std::string value = tag.Get("value");
            if (!tag.Has("value")) {
                const size_t close = page.find('<', tag.end);
                value = page.substr(tag.end, close - tag.end);
            }
            if (!select.anyOption) select.first = value;
            select.anyOption = true;
            if (tag.Has("selected") && !select.anySelected) {
                select.selected = value;
                select.anySelected = true;
            }
        } else if (tag.name == "/select" && select.open) {
            select.open = false;
            if (!select.name.empty() && select.anyOption) {
                form->fields.emplace_back(select.name, select.anySelected ? select.selected : select.first);
            }
        }
    });
    return forms;
}

// The form whose class list holds `name`, or null.
inline const PageForm* FindForm(const std::vector<PageForm>& forms, const std::string& name) {
    for (const PageForm& form : forms) {
        const std::string classes = " " + form.classes + " ";
        if (classes.find(" " + name + " ") != std::string::npos) return &form;
    }
    return nullptr;
}

// Every link's href, entities decoded.
inline std::vector<std::string> ReadLinks(const std::string& page) {
    std::vector<std::string> links;
    page_forms_detail::ForEachTag(page, 0, std::string::npos, [&](const page_forms_detail::Tag& tag) {
        if (tag.name == "a" && tag.Has("href")) links.push_back(tag.Get("href"));
    });
    return links;
}

}  // namespace hodomex
