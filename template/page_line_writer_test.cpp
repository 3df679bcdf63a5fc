#include "template/page_line_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hodomex {
namespace {

// Whatever the buffering, the stream gets every line and its newline in
// order, lines longer than the buffer and empty ones included, also when
// the stream is written by other calls in between.
TEST(PageLineWriter, WritesEveryLineInOrderWhateverTheBuffering) {
    const std::vector<std::string> lines{"", "a", "fifteen chars..", "sixteen chars...", std::string(40, 'x'),
                                         "", "tail"};
    for (const int mode : {_IOFBF, _IOLBF, _IONBF}) {
        FILE* stream = tmpfile();
        ASSERT_NE(stream, nullptr);
        char buffer[16];
        setvbuf(stream, buffer, mode, sizeof buffer);
        std::string expected;
        for (const std::string& line : lines) {
            WritePageLine(stream, line);
            fputs("|", stream);
            expected += line + "\n|";
        }
        ASSERT_EQ(fflush(stream), 0);
        rewind(stream);
        std::string written;
        for (int c = fgetc(stream); c != EOF; c = fgetc(stream)) written += static_cast<char>(c);
        fclose(stream);
        EXPECT_EQ(written, expected) << "buffering mode " << mode;
    }
}

}  // namespace
}  // namespace hodomex
