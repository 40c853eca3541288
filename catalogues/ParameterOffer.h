#pragma once

#include <vector>

// Which parameters the settings editor offers on a display screen, as parameter numbers in the order
// the six parameter lists show them. The window turns each number into its name (LookupParameterName,
// mode 0) and appends it to all six lists: FillEngineParameters empties the lists and adds the engine
// offer, AddAutoTransParameters then appends the automatic-transmission offer.
namespace catalogues {

// The cluster types (index of the cluster-type list) of the NF04 clusters: 0, 1 and 2.
bool IsNf04ClusterType(int clusterTypeIndex);

// The engine offer for cluster type index clusterTypeIndex (-1 when none is chosen), the engine
// protocol list's index (0 TP, any other UDS) and engine group:
//  0, 1, 2; for an NF04 cluster 3, then 4 when column 46 of the group's EngineTpFlags row is 1, then
//  5; for any other cluster type 4 when column 46 of the group's EngineUdsFlags row is 1 (the table
//  follows the cluster type, not the protocol); then 16 + j for j = 0..139 in ascending order where
//  column j of the group's row in the protocol's table is 1, or, for an NF04 cluster, where j is
//  1, 3, 5, 6 or 23 whatever the table holds. A group without a row in a table takes nothing from it.
std::vector<int> EngineParameterOffer(int clusterTypeIndex, int engineProtocolIndex, int engineGroup);

// The automatic-transmission offer: 175 + j for j = 0..18 in ascending order where column j of the
// group's row of AutoTransTpFlags (protocol index 0) or AutoTransUdsFlags (any other index) is 1;
// nothing when the group has no row there.
std::vector<int> AutoTransParameterOffer(int autoTransProtocolIndex, int autoTransGroup);

}  // namespace catalogues
