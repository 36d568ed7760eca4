#pragma once
// The hpt log the benchmarks write: the areas' tags, and the lines of one toss run after its
// header (20 to 59 packets, the toss statistics with one netmail and one duplicate, eight
// "echo area" lines of three messages each: 24 messages processed).

#include <random>
#include <string>

namespace varnex::bench {

constexpr int kHptAreas = 200;

// The tag of area i: ten stems, each with the area's number ("FIDO.TEST.0", "NET_DEV.1", ...).
inline std::string HptTag(int i) {
  static const char* const kStems[] = {"FIDO.TEST", "NET_DEV", "SYSOP", "C_ECHO", "MODEM", "HAM", "ASTRO",
                                       "BOOKS", "CHESS", "LINUX"};
  return std::string(kStems[i % 10]) + "." + std::to_string(i);
}

// Appends the lines of a run after its header, every one stamped t ("05:49:40").
inline void AppendHptRunBody(std::string& b, const std::string& t, std::mt19937& r) {
  b += "1 " + t + "  Start\n1 " + t + "  Start tossing...\n";
  const int pkts = 20 + static_cast<int>(r() % 40);
  for (int p = 0; p < pkts; ++p) {
    b += "7 " + t + "  pkt: /srv/fido/inbound/6b2a" + std::to_string(r() % 10000) + ".pkt [2:5020/" +
         std::to_string(r() % 1000) + "]\n";
    b += "2 " + t + "  Reading dupes of " + HptTag(static_cast<int>(r() % kHptAreas)) + "\n";
  }
  b += "4 " + t + "  Statistics:\n";
  b += "4 " + t + "       arc:     0   netMail:    1   echoMail:   " + std::to_string(pkts) + "         CC:     0\n";
  b += "4 " + t + "     pkt's:    " + std::to_string(pkts) + "      dupe:    1   passthru:     0   exported:    40\n";
  b += "4 " + t + "      msgs:    " + std::to_string(pkts + 2) + "       bad:    0      saved:    10      empty:     0\n";
  b += "4 " + t + "     Input:  2000.00 mails/sec        Output:  1500.00 mails/sec\n";
  b += "4 " + t + "  Areas summary:\n";
  for (int a = 0; a < 8; ++a) b += "4 " + t + "  echo area " + HptTag(static_cast<int>(r() % kHptAreas)) + " - 3 msgs\n";
  b += "1 " + t + "  End tossing\n1 " + t + "  End\n\n";
}

}  // namespace varnex::bench
