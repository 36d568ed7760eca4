// The pieces the processors' readers share: names, years, words, counts and the dates of the
// usual time stamps.

#include "logformats/processor_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/recording_processor_output.h"

namespace varnex::processor_words {
namespace {

TEST(ProcessorWords, NamesAndYears) {
  EXPECT_EQ(MonthNumber("Jan"), 1);
  EXPECT_EQ(MonthNumber("Sep"), 9);
  EXPECT_EQ(MonthNumber("Dec"), 12);
  EXPECT_EQ(MonthNumber("DEC"), 0);
  EXPECT_EQ(MonthNumber("dec"), 0);
  EXPECT_EQ(MonthNumber("Decem"), 0);
  EXPECT_TRUE(IsWeekday("Sun"));
  EXPECT_TRUE(IsWeekday("Sat"));
  EXPECT_FALSE(IsWeekday("SUN"));
  EXPECT_FALSE(IsWeekday("Jan"));
}

TEST(ProcessorWords, CountsReadAsTheSorrelScanReadsThem) {
  struct Case {
    std::string word;
    std::optional<std::int32_t> value;
  } const cases[] = {
      {"0", 0},
      {"00042", 42},
      {"999999999", 999999999},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-5", -5},
      {"+7", 7},
      {"$1F", 31},
      {"12a", std::nullopt},
      {"", std::nullopt},
      {"1,234", std::nullopt},
  };
  for (const Case& c : cases) {
    testing::RecordingProcessorOutput out;
    EXPECT_EQ(ReadCount(c.word, out), c.value) << c.word;
    if (c.value) {
      EXPECT_TRUE(out.malformed.empty()) << c.word;
    } else {
      ASSERT_EQ(out.malformed.size(), 1u) << c.word;
      EXPECT_EQ(out.malformed[0], c.word);
    }
  }
}

// The time of day as a stamp's date carries it: seconds after midnight.
constexpr std::int32_t At(int hours, int minutes, int seconds = 0) { return (hours * 60 + minutes) * 60 + seconds; }

TEST(ProcessorWords, DatesOfTheUsualStamps) {
  struct Case {
    const char* stamp;
    std::optional<CalendarDay> date;
  } const cases[] = {
      {"2026-12-24 19:33:45", CalendarDay{2026, 12, 24, At(19, 33, 45)}},
      {"[2026-01-02T03:04:05]", CalendarDay{2026, 1, 2, At(3, 4, 5)}},
      {"12/24/26 19:33:45", CalendarDay{2026, 12, 24, At(19, 33, 45)}},
      {"12/31/99 23:59:59", CalendarDay{1999, 12, 31, At(23, 59, 59)}},
      {"01/01/00 00:00:01", CalendarDay{2000, 1, 1, At(0, 0, 1)}},
      {"03/04/1998", CalendarDay{1998, 3, 4}},
      {"24/12/26 10:00:00", std::nullopt},  // month first: no month 24
      {"Tue 22 Dec 2026 05:51:06", CalendarDay{2026, 12, 22, At(5, 51, 6)}},
      {"Fri  8 May 98", CalendarDay{1998, 5, 8}},
      {"08-May-98 10:00", CalendarDay{1998, 5, 8, At(10, 0)}},
      {"24 Dec 19:33:45", std::nullopt},  // the hour is no year
      {"Dec 24 19:33:45", CalendarDay{0, 12, 24, At(19, 33, 45)}},
      {"Dec  8 2026 19:33", CalendarDay{2026, 12, 8, At(19, 33)}},
      {"Dec 24, 2026", CalendarDay{2026, 12, 24}},
      {"Thu Dec 24 19:33:45 2026", CalendarDay{2026, 12, 24, At(19, 33, 45)}},  // strftime's %c
      {"Thu Dec  4 19:33 2026 ", CalendarDay{2026, 12, 4, At(19, 33)}},
      {"Dec 24 19:33:45 20261", CalendarDay{0, 12, 24, At(19, 33, 45)}},
      {"May 10 23:55:43", CalendarDay{0, 5, 10, At(23, 55, 43)}},
      {"May 10 9:05", CalendarDay{0, 5, 10, At(9, 5)}},
      {"May 10 24:00:00", CalendarDay{0, 5, 10}},   // no time of day
      {"May 10 23:60:00", CalendarDay{0, 5, 10}},
      {"May 10 23:59:60", CalendarDay{0, 5, 10, At(23, 59, 59)}},  // a leap second
      {"May 10 123:45", CalendarDay{0, 5, 10}},
      {"19:33:45 ", std::nullopt},
      {"Dec 19:33", std::nullopt},
      {"Dec 2026", std::nullopt},
      {"December 24", std::nullopt},
      {"02/30/2026", std::nullopt},
      {"2024-02-29", CalendarDay{2024, 2, 29}},
      {"2026-02-29", std::nullopt},
      {"Feb 29", CalendarDay{0, 2, 29}},
      {"12345-12-24", std::nullopt},
      {"", std::nullopt},
      {"at 2026-13-01 or 2026-12-01", CalendarDay{2026, 12, 1}},
      // Years as the stamp gives them (whether they date a session is the trail's to say).
      {"1979-12-31 23:59:59", CalendarDay{1979, 12, 31, At(23, 59, 59)}},
      {"Dec 24 2099", CalendarDay{2099, 12, 24}},
      {"12/24/79", CalendarDay{2079, 12, 24}},
      {"12/24/80", CalendarDay{1980, 12, 24}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindUsualDate(c.stamp), c.date) << c.stamp;
}

// The stamps' two-digit years are read from 1980 on, and their leap days by the Gregorian rule
// of the year so read (the configuration's rule would make 00 the year 1900, which has none).
TEST(ProcessorWords, LeapDaysOfTheStampsTwoDigitYears) {
  struct Case {
    const char* stamp;
    std::optional<CalendarDay> date;
  } const cases[] = {
      {"02/29/00", CalendarDay{2000, 2, 29}},    {"02/29/1900", std::nullopt},
      {"02/29/2000", CalendarDay{2000, 2, 29}},  {"29 Feb 04", CalendarDay{2004, 2, 29}},
      {"2100-02-29", std::nullopt},              {"2100-02-28", CalendarDay{2100, 2, 28}},
      {"02/29/79", std::nullopt},                {"02/28/79", CalendarDay{2079, 2, 28}},
      {"02/29/80", CalendarDay{1980, 2, 29}},    {"02/29/99", std::nullopt},
      {"12/31/99", CalendarDay{1999, 12, 31}},   {"04/31/2004", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindUsualDate(c.stamp), c.date) << c.stamp;
}

}  // namespace
}  // namespace varnex::processor_words

namespace varnex {
namespace {

TEST(ProcessorSettings, NetmailTagsIgnoreLetterCase) {
  ProcessorSettings defaults;
  EXPECT_TRUE(defaults.IsNetmailTag("NETMAIL"));
  EXPECT_TRUE(defaults.IsNetmailTag("NetMail"));
  EXPECT_FALSE(defaults.IsNetmailTag("NETMAIL2"));
  EXPECT_FALSE(defaults.IsNetmailTag(""));
  ProcessorSettings named;
  named.netmail_tags = {"Net.In", "NET.OUT"};
  EXPECT_TRUE(named.IsNetmailTag("NET.IN"));
  EXPECT_TRUE(named.IsNetmailTag("net.out"));
  EXPECT_FALSE(named.IsNetmailTag("NETMAIL"));
}

}  // namespace
}  // namespace varnex
