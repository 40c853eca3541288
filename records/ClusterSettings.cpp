/*
 * Fills a settings record with its defaults. The whole record is cleared first, so single fields
 * must be set after that; the screens come last.
 */
#include "records/ClusterSettings.h"

#include <cstring>

void ResetClusterSettings(ClusterSettings& record) {
  record = ClusterSettings{};
  record.FisType = 1;
  record.SwVer = 1664;
  record.DesktopInfo = 1;
  record.DesktopQty = 5;
  record.OilOptions = 0;
  record.NivexFisScreenButton[0] = 2;  // up: "Screen +"
  record.NivexFisScreenButton[1] = 1;  // down: "Screen -"
  record.NivexFisScreenButton[2] = 3;  // OK: "Reset Values"
  // Ten characters; the eleventh byte stays 0.
  std::memcpy(record.Title, "NIVEX FIS+", 10);

  static constexpr int16_t kFirstScreen[6] = {0, 22, 19, 1, 2, 17};
  for (int s = 0; s < 30; ++s) {
    ScreenLayout& screen = record.Desktop[s];
    for (int k = 0; k < 6; ++k) {
      // Screen 0 has its own list; after it the screens alternate, so screen 1 gets 0 six times
      // and screen 2 gets 22.
      if (s == 0) {
        screen.Parameter[k] = kFirstScreen[k];
      } else {
        screen.Parameter[k] = (s % 2 == 1) ? 0 : 22;
      }
    }
    screen.ParameterQty = 6;
  }
}
