/*
 * Compares the generated controls with their exact HTML, blanks included. The fixture supplies the
 * request fields and a message dictionary in which message 44 reads "m44", so the expected texts
 * show which message number went where.
 */
#include "trip/option_controls.h"

#include <gtest/gtest.h>

#include "trip/result_page_fixture_for_tests.h"

namespace hodomex {
namespace {

using OptionControls = ResultPageFixture;

TEST_F(OptionControls, ResultsDisplayButtonsCheckOnlyTheCurrentMode) {
    EXPECT_EQ(ResultsDisplayButtons(2, messages).str(),
              "<TABLE BORDER=0>\n<TR><TD >\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"text\" >  </TD><TD>\nm44\n</TD><TD>\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"overview\" > </TD><TD>\nm45\n</TD><TD>\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"turns\" CHECKED> </TD><TD>\nm46\n"
              "</TD></TR></TABLE>\n");
    // Mode 0 moves the check to the first radio, the one followed by two blanks.
    const std::string text = ResultsDisplayButtons(0, messages).str();
    EXPECT_NE(text.find("VALUE=\"text\" CHECKED>  </TD>"), std::string::npos);
    // Searches on from just behind the first "CHECKED"; finding nothing proves there is exactly
    // one.
    EXPECT_EQ(text.find("CHECKED", text.find("CHECKED") + 1), std::string::npos);
}

TEST_F(OptionControls, TripTypeButtons) {
    // No quest_mode has been requested yet, so door to door is the default.
    EXPECT_EQ(TripTypeButtons(fields).str(),
              "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trek\" CHECKED> Door-to-Door\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trip\" > City-to-City\n");
    // The capital T shows that the mode is compared without regard to case.
    Request("quest_mode=Trip");
    EXPECT_EQ(TripTypeButtons(fields).str(),
              "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trek\" > Door-to-Door\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trip\" CHECKED> City-to-City\n");
    // Another mode checks neither.
    Request("quest_mode=walk");
    EXPECT_EQ(TripTypeButtons(fields).str().find("CHECKED"), std::string::npos);
}

TEST_F(OptionControls, SubmitButtonsCarryTheirMessage) {
    EXPECT_EQ(SubmitButton(messages.GetMessage(47)).str(), "<INPUT TYPE=\"SUBMIT\" VALUE=\"m47\">\n");
}

}  // namespace
}  // namespace hodomex
