/*
 * Keeps template functions in a hash map under their lower-cased names; registration and look-up
 * both build the key with KeyOf, so they agree whatever the case.
 */
#include "template/function_registry.h"

namespace hodomex {

namespace {

std::string KeyOf(const String& name) {
    String key = name;
    return key.ToLower().str();
}

}  // namespace

FunctionRegistry::FunctionRegistry() {
    // 203 buckets at a load factor of at most 0.75, as the registry always had.
    functions_.max_load_factor(0.75F);
    functions_.rehash(203);
}

FunctionRegistry& FunctionRegistry::Instance() {
    static FunctionRegistry registry;
    return registry;
}

bool FunctionRegistry::Register(std::shared_ptr<const TemplateFunction> function) {
    if (!function) return false;
    // std::move is only a cast and emplace takes references, so Name() still reads a live pointer
    // in either order of argument evaluation.
    return functions_.emplace(KeyOf(function->Name()), std::move(function)).second;
}

const TemplateFunction* FunctionRegistry::Find(const String& name) const {
    const auto found = functions_.find(KeyOf(name));
    return found == functions_.end() ? nullptr : found->second.get();
}

void FunctionRegistry::Clear() { functions_.clear(); }

}  // namespace hodomex
