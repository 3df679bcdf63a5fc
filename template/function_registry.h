// The process-wide registry of @GEO_ template functions. A function object
// has a name and rewrites a text in place; the registry maps names to
// function objects, and the first object registered under a name stays.
// The registry shares ownership of what it holds, so a function stays valid
// after the parser that registered it is gone; Clear() returns the registry
// to its empty start state between requests of a long-lived process.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "base/text_string.h"

namespace hodomex {

class TemplateFunction {
public:
    virtual ~TemplateFunction() = default;
    virtual const char* Name() const = 0;
    virtual void Apply(String& text) const = 0;
};

class FunctionRegistry {
public:
    static FunctionRegistry& Instance();

    // Adds the function unless one of the same name is present; answers
    // whether it was added.
    bool Register(std::shared_ptr<const TemplateFunction> function);
    // Null when no function has that name (names ignore ASCII case).
    const TemplateFunction* Find(const String& name) const;
    size_t Size() const { return functions_.size(); }
    void Clear();

private:
    FunctionRegistry();

    std::unordered_map<std::string, std::shared_ptr<const TemplateFunction>> functions_;
};

}  // namespace hodomex
