/*
 * Derives what the main panel shows from a cluster record. CorrectMainPanelFields changes the
 * record and belongs before the reads, since an uncorrected FisType 0 gives list index -1, which
 * ParameterListOffer would pass on to the engine's offer.
 */
#include "settings/MainPanelRules.h"

#include "catalogues/ParameterOffer.h"

namespace {

int ProtocolIndexOf(const EcuSelection& slot) {
  return slot.Protocol == 3 ? 1 : 0;
}

// Inserts text before the 1-based position pos; a position past the end appends.
void InsertBefore(std::string& s, std::size_t pos, std::string_view text) {
  // pos must be at least 1, as pos - 1 is unsigned and would wrap at 0.
  s.insert(std::min(pos - 1, s.size()), text);
}

}  // namespace

int ClusterTypeIndexOf(uint8_t fisType) {
  return fisType >= 1 && fisType <= kClusterTypeItems.size() ? fisType - 1 : -1;
}

bool IsComfortOffered(int clusterTypeIndex) {
  return clusterTypeIndex >= 0 && clusterTypeIndex <= 2;
}

std::string DataVersionText(int32_t swVer) {
  std::string text = std::to_string(swVer);
  InsertBefore(text, 2, ".");
  // Position 4 already counts the first dot: 32015 becomes 3.2015, then 3.2.015.
  InsertBefore(text, 4, ".");
  if (text.size() < 6) return text;
  // Both characters must be zero to drop the suffix: 32000 ends as 3.2.00, but 32005 has a 5 in
  // seventh place and becomes 3.2.0b05.
  if (text[5] == '0' && (text.size() < 7 || text[6] == '0')) return text.substr(0, 6);
  InsertBefore(text, 6, "b");
  return text;
}

void CorrectMainPanelFields(ClusterSettings& record) {
  if (record.FisType == 0) record.FisType = 1;
  if (record.SwVer == 0 || record.SwVer == 0xFFFFFFFFu) record.SwVer = 3200;
}

std::vector<int> ParameterListOffer(const ClusterSettings& record) {
  const EcuSelection& engine = record.Ecu[1];
  const EcuSelection& autoTrans = record.Ecu[3];
  std::vector<int> offer = catalogues::EngineParameterOffer(ClusterTypeIndexOf(record.FisType),
                                                            ProtocolIndexOf(engine), engine.Type);
  const std::vector<int> more =
      catalogues::AutoTransParameterOffer(ProtocolIndexOf(autoTrans), autoTrans.Type);
  offer.insert(offer.end(), more.begin(), more.end());
  return offer;
}
