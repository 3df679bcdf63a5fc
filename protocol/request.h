// Request: the header of every exchange with a server, naming what is asked.
//
// Wire form (framed: short 30, long size), then:
//   text       terminated string, at most 63 characters: the version text,
//              or client id + "|" + version text
//   reserved   long, always 0
//   code       long: the request code (30 ticket, 90 route, 10 search)
//   parameter  long
// A request whose text is "abc" is 22 bytes; with the version text alone, 51.
#pragma once

#include <cstdint>

#include "base/object.h"
#include "base/text_string.h"

namespace hodomex {

class Request : public Object {
public:
    static constexpr int16_t kClassId = 30;
    static constexpr int kMaxTextLength = 63;
    static constexpr int kMaxClientIdLength = 25;

    Request() { Reset(); }
    Request(int32_t code, int32_t parameter) : Request() { SetCode(code, parameter); }

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // The reader serves our own servers; it logs the standard messages
    // ("can't read Request header", ...).
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    // Code, parameter and reserved word to 0; the text is rebuilt.
    void Reset() override;
    bool IsEqual(const Object& other) const override;

    void SetCode(int32_t code, int32_t parameter) {
        code_ = code;
        parameter_ = parameter;
    }
    int32_t GetCode() const { return code_; }
    int32_t GetParameter() const { return parameter_; }
    // Cut to 25 characters, ';' and '|' made '?'; rebuilds the text.
    void SetClientId(const String& clientId);
    const String& GetText() const { return text_; }
    // Replaces the text as it is (cut to 63 characters).
    void SetText(const String& text);

private:
    String clientId_;
    String text_;
    int32_t reserved_ = 0;
    int32_t code_ = 0;
    int32_t parameter_ = 0;
};

}  // namespace hodomex
