// network_builder: route lines cut into stations, and every hop labelled with its buses.
#include "app/network_builder.hpp"

#include <cstring>
#include <vector>

#include "app/route_files.hpp"
#include "app/white_space.hpp"
#include "network/bus_table.hpp"
#include "route_format/route_format.hpp"

namespace {

// The white space that trim takes off the front of a name: all but form feed and carriage
// return, which stay as part of the name.
constexpr const char* kLeadingSpace = " \t\n\v";

// Cuts the text in place at every run of hyphens and appends the pieces, in order, to names.
void cutAtHyphens(char* line, std::vector<char*>& names) {
    char* p = line;
    for (;;) {
        while (*p == kStationSeparator)
            ++p;
        if (*p == '\0') return;
        names.push_back(p);
        while (*p != kStationSeparator && *p != '\0')
            ++p;
        if (*p == '\0') return;
        *p++ = '\0';
    }
}

}  // namespace

Model createModel() {
    return Model{createGraph(), createBusTable(), {}, {}, {}, {}};
}

void buildModel(Model& model, bool withRoutePairs) {
    copyData(model.busCopies, model.outboundCopies, model.returnCopies);
    makeBusTable(model.busTable, sizeBuses, buses.data());
    dataProcess(model.graph, model.busTable, withRoutePairs ? &model.routePairs : nullptr);
    adjustBusVal(model.busTable);
}

void releaseModel(Model& model) {
    // The hop labels are found through the graph, so they go before the graph's trees.
    freeBusTable(model.busTable);
    freeHopLabels(model.graph);
    freeGraph(model.graph);
    releaseLines(model.busCopies);
    releaseLines(model.outboundCopies);
    releaseLines(model.returnCopies);
    std::vector<RoutePairStops>().swap(model.routePairs);
}

void dataProcess(Graph g, Jrb* table, std::vector<RoutePairStops>* pairs) {
    int counter = 0;
    std::vector<char*> sequence;
    std::vector<int> ids;
    int pair = 0;
    for (int bus = 0; bus <= row; ++bus) {
        // makeBusTable has entered every bus, so this is known once per bus, not per hop.
        bool codeIsKey = busCodeIsKey(table, bus);
        for (int k = 0; k < busLine[bus]; ++k, ++pair) {
            sequence.clear();
            cutAtHyphens(readHolder1[pair], sequence);
            cutAtHyphens(readHolder2[pair], sequence);
            // Every name of the pair is a station before any hop is recorded. Each name's id is
            // kept as it is registered, so the hops need not look the names up again.
            ids.clear();
            for (char* name : sequence) {
                trim(name);
                // A name that is no station is looked up as 0, as addEdges presets its ids.
                int id = registerStation(g, name, &counter);
                ids.push_back(id < 0 ? 0 : id);
            }
            for (std::size_t i = 1; i < ids.size(); ++i)
                recordHop(g, table, ids[i - 1], ids[i], bus, codeIsKey);
            if (pairs != nullptr) pairs->push_back(RoutePairStops{bus, ids});
        }
    }
}

void trim(char* name) {
    std::size_t n = std::strlen(name);
    while (n > 0 && isWhiteSpace(static_cast<unsigned char>(name[n - 1])))
        --n;
    name[n] = '\0';
    std::size_t lead = std::strspn(name, kLeadingSpace);
    std::memmove(name, name + lead, n - lead + 1);
}
