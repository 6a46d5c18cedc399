#include "crosslink/crosslink_search.h"

#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "crosslink/crosslink_candidates.h"
#include "crosslink/crosslink_evaluation.h"
#include "crosslink/crosslink_postprocess.h"
#include "crosslink/crosswork.h"
#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/trinity.h"
#include "crosslink/protein_selection.h"
#include "crosslink/xodys_search.h"
#include "input/progress.h"
#include "model/globals.h"
#include "model/search_memory.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "search/disulfide_bonds.h"
#include "ui/log.h"

namespace {

// Read at each step, as the controls stand then.
CrosslinkSettings Settings() { return CurrentSearchSettings().crosslink; }

void SearchLinker(int linker) {
  CurrentCrosslinker = linker;
  const std::string name = Crosslinkers[static_cast<size_t>(linker)].name;
  {
    ActivityScope step(name + " activating peptides");
    ActivateCrosslinkPeptides(Settings(), CrosslinkEvaluationThreads());
    CountCrosslinkDeadEnds();
  }
  if (Settings().xodys && !AbortSearch) {
    {
      ActivityScope step("Creating XODYS scans");
      PrepareXodysSearch();
    }
    if (Settings().intraProtein && !AbortSearch) {
      ActivityScope step(name + " XODYS intra");
      XodysIntraProteinSearch();
      if (Settings().requiresIntraXlinks) RequireIntraProteinCrosslinks();
    }
    // Counted now, decoys included: one target protein with its decoy still makes pairs.
    // The user's box is left as set, for later runs.
    if (Settings().interProtein && Proteins.size() > 2 && !AbortSearch) {
      ActivityScope step(name + " XODYS inter");
      XodysInterProteinSearch();
    }
  }
  if (Settings().crossWork && !AbortSearch) CrossWorkSearch();
  if (Settings().threePeptides && !AbortSearch) {
    ActivityScope step(name + " double X-links");
    XodysDoubleCrosslinkSearch();
  }
}

// Works out the residue-set pair masses on a thread of its own from construction, done
// when it is destroyed; an exception it met is raised then.
class PairMassesBeside {
 public:
  PairMassesBeside()
      : thread_([this] {
          try {
            CalculateResidueSetPairMasses();
          } catch (...) {
            error_ = std::current_exception();
          }
        }) {}
  ~PairMassesBeside() noexcept(false) {
    thread_.join();
    if (error_ && std::uncaught_exceptions() == 0) std::rethrow_exception(error_);
  }
  PairMassesBeside(const PairMassesBeside&) = delete;
  PairMassesBeside& operator=(const PairMassesBeside&) = delete;

 private:
  std::exception_ptr error_;
  std::thread thread_;
};

// Frees what it is given on a thread of its own, done when it is destroyed: the last
// search's candidates are read once more to be freed, which the next search need not wait
// for.
template <typename T>
class FreedBeside {
 public:
  explicit FreedBeside(T&& value) : thread_([held = std::move(value)]() mutable { T().swap(held); }) {}
  ~FreedBeside() { thread_.join(); }
  FreedBeside(const FreedBeside&) = delete;
  FreedBeside& operator=(const FreedBeside&) = delete;

 private:
  std::thread thread_;
};

}  // namespace

void RunCrosslinkSearch() {
  ActivityScope crosslinking("Cross-linking");
  ui::LogStatus("Starting the crosslinking part");
  if (Settings().annotateReporterIons) {
    ActivityScope step("X-link reporter ions");
    AnnotateCrosslinkReporterIons();
  }
  std::optional<FreedBeside<std::vector<Tcrosslink>>> previous;
  if (CrosslinkEvaluationThreads() > 1)
    previous.emplace(std::exchange(Crosslinks, std::vector<Tcrosslink>(1)));
  else
    ResetList(Crosslinks, 1);

  const CrosslinkSettings selection = Settings();
  if (selection.allProteins)
    SelectAllProteinsForCrosslink();
  else if (selection.topProteins)
    SelectTopProteinsForCrosslink(selection.topRanking.Get());
  ui::Log("The following proteins will be included in the Cross-link search:");
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (Proteins[p].SelectedForCrosslink) ui::Log(Proteins[p].Name);

  if (Settings().predefinedDisulfides) AddPredefinedDisulfideBonds();
  if (FormCrossLinkHeatmap) {
    FormCrossLinkHeatmap->RbSimpleView.SetChecked(true);
    FormCrossLinkHeatmap->RbXlinkers.SetEnabled(true);
  }

  for (size_t i = 0; i < Crosslinkers.size() && !AbortSearch; ++i)
    if (Crosslinkers[i].Selected) SearchLinker(static_cast<int>(i));

  if (Crosslinks.size() <= 1) return;
  const int threads = CrosslinkEvaluationThreads();
  const bool pairMasses = UseResidueSetA && UseResidueSetB;
  // What the candidates hold to the search's end is known now: a search that cannot hold
  // it stops here, not part-way through an evaluation of minutes.
  ChargeSearchMemory(CrosslinkCandidateBytes(pairMasses));
  if (pairMasses && threads > 1) {
    // The evaluation neither reads nor writes the pair masses, and they are all made
    // whether or not it is stopped: with threads they are worked out beside it.
    PairMassesBeside pairs;
    EvaluateCrosslinkCandidates(threads);
  } else {
    if (pairMasses) {
      ActivityScope step("Residue-set pair masses");
      CalculateResidueSetPairMasses();
    }
    EvaluateCrosslinkCandidates(threads);
  }
  if (Settings().optimise) OptimiseCrosslinks();
  ActivityScope step("Assigning X-link domains");
  AssignCrosslinkDomains(threads);
}
