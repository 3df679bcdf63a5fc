/*
 * Checks the key service from the form parser up to whole requests answered against a real SQLite
 * store in a scratch directory. The form tests call the parser alone; the others send a CgiInput
 * through AnswerKeyRequest, then look in the store by content key to see what was kept. That
 * second look matters because a refused request must leave nothing behind, which the HTTP status
 * alone can't show.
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
    // One form covers several rules: number 2 is sent before 1, one name is in lower case, and the
    // trailing "&" leaves an empty piece that must be skipped.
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
    // Makes 65 pieces with valid, distinct numbers and one-byte texts, so only the limit of 64 can
    // refuse them. The leading "&" just adds an empty piece.
    for (size_t i = 1; i <= kMaxKeyRequests + 1; ++i) many += "&KXMapKeyRequest" + std::to_string(i) + "=t";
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
    // The zero byte case gives its length, 20 (17 for the name and "=", then three bytes), because
    // a plain literal would end at the zero and pass as "a". The reason is checked too, since
    // AnswerKeyRequest passes it on in the error answer.
    for (const std::string& form : cases) {
        std::vector<NumberedText> texts;
        std::string reason;
        EXPECT_FALSE(ParseKeyRequestForm(form, texts, reason)) << form.substr(0, 60);
        EXPECT_FALSE(reason.empty());
    }
}

class KeyServiceTest : public ::testing::Test {
protected:
    // Must stay declared before store_, whose path comes from it. Members are destroyed in reverse
    // order, so the store is closed before the directory object goes.
    ScratchDir scratch_;
    std::unique_ptr<KeyStore> store_ = SqliteKeyStore::Open((scratch_.Path() / "keys.sqlite").string());
};

TEST_F(KeyServiceTest, AnswersSuccessAndOneKeyPiecePerTextThatFindsTheText) {
    const std::string first = "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:1";
    const std::string second = "KXShapePoints:RELATIVE,1,2;X:a=b&c;";
    // The second text is sent encoded, but its key and the stored text are expected in decoded
    // form, so the service must decode before it stores.
    CgiInput input{"POST", "", "KXMapKeyRequest1=" + first + "&KXMapKeyRequest2=KXShapePoints:RELATIVE,1,2;X:a_kxep_b_kxmp_c;"};
    const HttpAnswer answer = AnswerKeyRequest(input, store_.get());
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "SUCCESS\nKXReturnMapKey1," + ContentKey(first) + ";\nKXReturnMapKey2," +
                               ContentKey(second) + ";\n");
    EXPECT_EQ(store_->Find(ContentKey(second)).text, second);
}

// A link text with `points` route points, as the program makes it.
std::string LinkText(int points) {
    std::string text = "KXMap:405000,-752500,,,,,,,6,400,300,;KXPOI:405000,-752500,,,,,,,,1,Home;"
                       "KXShapePoints:RELATIVE,405000,-752500";
    // Each further point adds six bytes, so 100,000 points make about 600 kB and 200,000 about 1.2
    // MB. The loop starts at 1 because the first point is already in the text.
    for (int i = 1; i < points; ++i) text += ",12,-7";
    return text + ";";
}

TEST_F(KeyServiceTest, FailuresAreHttpErrorsThatNeverReadAsSuccess) {
    const std::string good = "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:1";
    // A link text of 200,000 points passes 1 MiB.
    const std::string oversize = LinkText(200000);
    ASSERT_GT(oversize.size(), kMaxKeyTextLength);
    std::string tooMuch;
    // Each of the eight texts, about 600 kB, is under the 1 MiB limit for one text, but together
    // they make about 4.8 MB and pass the 4 MiB limit for a request. This reaches the check of the
    // total, not the one for a single text.
    for (int i = 1; i <= 8; ++i) tooMuch += "&KXMapKeyRequest" + std::to_string(i) + "=" + LinkText(100000);
    struct Case {
        const char* what;
        CgiInput input;
        bool withStore;
        int status;
    } const cases[] = {
        {"no form", {"POST", "", "nonsense"}, true, 400},
        {"method", {"PUT", "", "KXMapKeyRequest1=" + good}, true, 405},
        {"no store", {"POST", "", "KXMapKeyRequest1=" + good}, false, 503},
        {"garbage", {"POST", "", "KXMapKeyRequest1=" + good + "&KXMapKeyRequest2=hello world"}, true, 400},
        {"garbage entries", {"POST", "", "KXMapKeyRequest1=Junk:" + std::string(5000, 'x') + ";"}, true, 400},
        {"bad map entry", {"POST", "", "KXMapKeyRequest1=KXMap:1,2,3;KXClientID:1"}, true, 400},
        {"a stored text's key", {"POST", "", "KXMapKeyRequest1=KXMap:1,2,,,,,,,6,4,3,;KXMapKey:abc;"}, true, 400},
        {"oversize text", {"POST", "", "KXMapKeyRequest1=" + oversize}, true, 413},
        {"oversize request", {"POST", "", tooMuch}, true, 413},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = AnswerKeyRequest(c.input, c.withStore ? store_.get() : nullptr);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        // The program takes any body holding the word as a key reply.
        EXPECT_EQ(String(answer.body).Find("SUCCESS"), String::npos) << answer.body;
    }
    // Nothing of a refused request was stored.
    EXPECT_EQ(store_->Find(ContentKey(good)).status, LookupStatus::Unknown);
}

// The texts the program stores go in: an image text, a link text of a
// 100,000-point route, a POI part and a shape part of the click-through.
TEST_F(KeyServiceTest, EveryKindOfTextTheProgramStoresIsTaken) {
    // The last text names stored POI and shape parts and is accepted, while a KXMapKey entry is
    // refused. It also ends without ";", so the lookup below shows that the ";" added for the
    // check does not reach the store.
    const std::string texts[] = {
        "KXMap:405000,-752500,,,,,,,6,400,300,;KXPOI:405000,-752500,,,,,,,,1,Home;KXClientID:0",
        LinkText(100000),
        "KXPOI:405000,-752500,,,,,,,1,30,Joe's Diner\\, Main St;KXDisplayType:FUEL,1;",
        "KXShapePoints:RELATIVE,405000,-752500,3,4;",
        "KXMap:405000,-752500,,,,,,,6,400,300,;BorvelPOIKey:0123456789abcdef0123;ShapePtsKey:0123456789abcdef0123",
    };
    for (const std::string& text : texts) {
        const HttpAnswer answer = AnswerKeyRequest(CgiInput{"POST", "", "KXMapKeyRequest1=" + text}, store_.get());
        EXPECT_EQ(answer.status, 200) << text.substr(0, 80) << ": " << answer.body;
        EXPECT_EQ(store_->Find(ContentKey(text)).text, text);
    }
}

// A store full of young keys answers 507 for a new text and still serves
// its keys.
TEST(KeyServiceFullStore, NewTextsAreRefusedAndStoredKeysStay) {
    ScratchDir scratch;
    const std::unique_ptr<KeyStore> store =
        SqliteKeyStore::Open((scratch.Path() / "keys.sqlite").string(), KeyStoreLimits{160, 30 * 86400, 86400});
    const std::string first = "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:1";
    const std::string second = "KXMap:405000,-752500,,,,,,,7,400,300,;KXClientID:1";
    const std::string third = "KXMap:405000,-752500,,,,,,,8,400,300,;KXClientID:1";
    // The three texts differ in one digit and take 50 bytes each, so together they use 150 of the
    // 160 bytes. All of them are far younger than the minimum lifetime of a day, so none can be
    // pushed out.
    ASSERT_LE(first.size() * 3, 160u);
    for (const std::string& text : {first, second, third}) {
        ASSERT_EQ(AnswerKeyRequest(CgiInput{"POST", "", "KXMapKeyRequest1=" + text}, store.get()).status, 200);
    }
    // `first` is already stored and adds nothing; the 27 bytes of the new shape text would bring
    // the total to 177, past 160. The whole batch is refused, although one of its texts is known.
    const HttpAnswer full = AnswerKeyRequest(
        CgiInput{"POST", "", "KXMapKeyRequest1=" + first + "&KXMapKeyRequest2=KXShapePoints:RELATIVE,1,2;"},
        store.get());
    EXPECT_EQ(full.status, 507);
    EXPECT_EQ(String(full.body).Find("SUCCESS"), String::npos) << full.body;
    for (const std::string& text : {first, second, third}) EXPECT_EQ(store->Find(ContentKey(text)).text, text);
    // The page asking again for its own texts still gets its keys.
    EXPECT_EQ(AnswerKeyRequest(CgiInput{"POST", "", "KXMapKeyRequest1=" + second}, store.get()).status, 200);
}

}  // namespace
}  // namespace hodomex
