/*
 * Checks the key service at two levels: the form parser alone, and whole requests against a real
 * SQLite store in a scratch directory. Expected keys are computed with ContentKey from the
 * restored text, so the request tests also show that the "&" and "=" marks are turned back before
 * a text is stored.
 */
#include "servers/mapgen/key_service.h"

#include <gtest/gtest.h>

#include "base/text_string.h"
#include "servers/mapgen/content_key.h"
#include "servers/mapgen/sqlite_key_store.h"
#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {
namespace {

TEST(KeyRequestForm, NumberedTextsAreReadBackInNumberOrderWithAmpersandsAndEqualsRestored) {
    std::vector<NumberedText> texts;
    std::string reason;
    // One form covers several rules: the numbers arrive out of order, one name is in lower case,
    // and the trailing "&" leaves an empty piece that must be ignored.
    ASSERT_TRUE(ParseKeyRequestForm("KXMapKeyRequest2=b_kxmp_c_kxep_d&kxmapkeyrequest1=a;b:c,d&", texts, reason))
        << reason;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].number, 1);
    EXPECT_EQ(texts[0].text, "a;b:c,d");
    EXPECT_EQ(texts[1].number, 2);
    EXPECT_EQ(texts[1].text, "b&c=d");
}

TEST(KeyRequestForm, MalformedFormsAreRefused) {
    const std::string big(kMaxKeyTextLength + 1, 'x');
    std::string many;
    for (size_t i = 1; i <= kMaxKeyRequests + 1; ++i) many += "&KXMapKeyRequest" + std::to_string(i) + "=t";
    // The explicit length 20 (17 for the name and "=", 3 for the text) keeps the zero byte, where
    // a plain literal would end. `big` is one byte over the length limit and `many` one text over
    // the count limit.
    const std::string cases[] = {
        "",
        "&&",
        "KXMapKeyRequest1",
        "KXMapKeyRequest=x",
        "KXMapKeyRequest0=x",
        "KXMapKeyRequestA=x",
        "KXMapKeyRequest1=",
        "KXMapKeyRequest1=x&KXMapKeyRequest1=y",
        "Other1=x",
        "KXMapKeyRequest1=" + big,
        std::string("KXMapKeyRequest1=a\0b", 20),
        many,
    };
    for (const std::string& form : cases) {
        std::vector<NumberedText> texts;
        std::string reason;
        EXPECT_FALSE(ParseKeyRequestForm(form, texts, reason)) << form.substr(0, 60);
        EXPECT_FALSE(reason.empty());
    }
}

class KeyServiceTest : public ::testing::Test {
protected:
    // Must stay before `store_`, whose initializer uses its path; the store is also destroyed
    // first.
    ScratchDir scratch_;
    std::unique_ptr<KeyStore> store_ = SqliteKeyStore::Open((scratch_.Path() / "keys.sqlite").string());
};

TEST_F(KeyServiceTest, AnswersSuccessAndOneKeyPiecePerTextThatFindsTheText) {
    const std::string first = "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:1";
    const std::string second = "KXShapePoints:RELATIVE,1,2;a=b&c";
    // `first` holds neither "&" nor "=", so it can be sent as it is; `second` has to be sent with
    // the marks.
    CgiInput input{"POST", "", "KXMapKeyRequest1=" + first + "&KXMapKeyRequest2=KXShapePoints:RELATIVE,1,2;a_kxep_b_kxmp_c"};
    const HttpAnswer answer = AnswerKeyRequest(input, store_.get());
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "SUCCESS\nKXReturnMapKey1," + ContentKey(first) + ";\nKXReturnMapKey2," +
                               ContentKey(second) + ";\n");
    EXPECT_EQ(store_->Find(ContentKey(second)).text, second);
}

TEST_F(KeyServiceTest, FailuresAreHttpErrorsThatNeverReadAsSuccess) {
    // The 503 case sends a well-formed form, since a malformed one would be answered 400 before
    // the store is looked at.
    struct Case {
        CgiInput input;
        bool withStore;
        int status;
    } const cases[] = {
        {{"POST", "", "nonsense"}, true, 400},
        {{"PUT", "", "KXMapKeyRequest1=x"}, true, 405},
        {{"POST", "", "KXMapKeyRequest1=x"}, false, 503},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = AnswerKeyRequest(c.input, c.withStore ? store_.get() : nullptr);
        EXPECT_EQ(answer.status, c.status);
        // The program takes any body holding the word as a key reply.
        EXPECT_EQ(String(answer.body).Find("SUCCESS"), String::npos) << answer.body;
    }
}

}  // namespace
}  // namespace hodomex
