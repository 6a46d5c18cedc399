// The FAP matrices: "Make Theoretical Templates" for 20,000 proteins, "Results to FAP" for
// 2,000 proteins and 50,000 results, and a FAP search of 1,000 templates against 20,000
// scans. One thread; each iteration starts from an empty "MEMORY".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "bench_size.h"
#include "db/database.h"
#include "fapdb/fap_model.h"
#include "fapdb/fap_profiles.h"
#include "fapdb/fap_search.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "search/promob.h"
#include "support/default_residues.h"
#include "support/random_protein.h"
#include "trypsin_only.h"

namespace {

namespace fs = std::filesystem;

// Held matrices are forgotten first. Then every table of the in-memory database is dropped inside
// one transaction, leaving MEMORY empty.
void DropMemoryTables() {
  fap::ForgetHeldMatrices();
  db::Database& memory = db::Database::Memory();
  memory.Run("BEGIN");
  for (const std::string& t : memory.TableNames()) memory.Run("DROP TABLE " + db::QuoteName(t));
  memory.Run("COMMIT");
}

// A master copy in a folder of its own, opened.
struct Master {
  // The process id keeps parallel runs apart.
  fs::path folder = fs::temp_directory_path() / ("voskel-bench-fap-" + std::to_string(::getpid()));
  db::Database database;
  Master() {
    // Leftovers from an earlier run are removed before the tables are created.
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
      // make lives only inside this block, so it is closed before database opens the same file.
      db::Database make((folder / "YiffMaster.abs").string());
      fap::CreateTemplateTables(make);
    }
    database.SetFileName((folder / "YiffMaster.abs").string());
    database.Open();
  }
  ~Master() {
    database.Close();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

// The order matters: ProMobPairs later reads ProMobTable, which InitProMobTable fills here.
void StartProgram() {
  ClearGlobalLists();
  BuildDefaultResidueSets();
  InitProMobTable();
  DropMemoryTables();
}

void Proteome(size_t count, std::mt19937& random) {
  // Entry 0 is an empty placeholder, and the proteins PROT1..PROTcount follow it.
  Proteins.assign(1, TProtein{});
  for (size_t i = 1; i <= count; ++i) {
    TProtein p;
    p.Name = "PROT" + std::to_string(i);
    p.Sequence = RandomProtein(random);
    Proteins.push_back(std::move(p));
  }
}

// This is the m/z of the suffix from `from` to the end at charge z. Residues summing to 300 at z =
// 2 give (300 + water + 2·HydrogenMass) / 2.
float YMz(const std::string& peptide, size_t from, int z) {
  float s = 0;
  // i runs from size − 1 down to from, and the loop adds nothing when from equals the size.
  for (size_t i = peptide.size(); i-- > from;) s += ResidueMass(static_cast<unsigned char>(peptide[i]), 0);
  const float fz = static_cast<float>(z);
  return (s + ResidueSets[0].water + fz * HydrogenMass) / fz;
}

// A scan of `peptide`: most of its y ions at charges 1 and 2 and noise, `peaks` in all,
// in random order.
TScan ScanOf(const std::string& peptide, float mass, size_t peaks, std::mt19937& random) {
  std::uniform_real_distribution<float> unit(0, 1);
  TScan s;
  // The charge is 2 or 3.
  s.numcharge = 2 + static_cast<int>(random() % 2);
  s.precursormass = mass;
  std::vector<std::pair<float, float>> list;
  // j starts at 1, so every suffix is shorter than the peptide. Each suffix is kept at each charge
  // with a 0.6 chance, its m/z jittered by up to ±0.05 and its intensity drawn from 10 to 100.
  for (size_t j = 1; j < peptide.size(); ++j)
    for (int z = 1; z <= 2; ++z)
      if (unit(random) < 0.6f) {
        // Drawn one by one: the order in which arguments are evaluated differs between compilers.
        const auto intensity = 10 + 90 * unit(random);
        list.emplace_back(YMz(peptide, j, z) + (unit(random) - 0.5f) * 0.1f, intensity);
      }
  // Noise peaks fill up to `peaks`, with m/z from 100 to 2000 and intensity below 30. If the y
  // ions already reach `peaks`, none are added.
  while (list.size() < peaks) {
    const auto intensity = 30 * unit(random);
    list.emplace_back(100 + 1900 * unit(random), intensity);
  }
  // Shuffling leaves the peaks unsorted by m/z.
  std::shuffle(list.begin(), list.end(), random);
  // Slot 0 is a placeholder, so the peaks are at 1..list.size().
  s.mz.assign(1, 0.0f);
  s.intensity.assign(1, 0.0f);
  double sum = 0;
  for (const auto& [mz, intensity] : list) {
    s.mz.push_back(mz);
    s.intensity.push_back(intensity);
    sum += intensity;
    s.MaxIntensity = std::max(s.MaxIntensity, intensity);
  }
  // The average is taken over the real peaks only.
  s.AverageIntensity = static_cast<float>(sum / static_cast<double>(list.size()));
  return s;
}

// Tryptic-looking pieces of a sequence: cut after K or R.
std::vector<std::string> Pieces(const std::string& sequence) {
  // Text after the last K or R is dropped. "GASPVTKAR" yields "GASPVTK" (7 residues, kept) and
  // "AR" (2, dropped).
  std::vector<std::string> out;
  std::string piece;
  for (char c : sequence) {
    piece += c;
    if (c == 'K' || c == 'R') {
      if (piece.size() >= 6 && piece.size() <= 25) out.push_back(piece);
      piece.clear();
    }
  }
  return out;
}

// The neutral mass: the residue masses plus water.
float MassOf(const std::string& peptide) {
  float m = 0;
  for (char c : peptide) m += ResidueMass(static_cast<unsigned char>(c), 0);
  return m + ResidueSets[0].water;
}

void BM_MakeTheoreticalTemplates(benchmark::State& state) {
  StartProgram();
  std::mt19937 random(1);
  Proteome(BenchSize(static_cast<size_t>(state.range(0)), 200), random);
  Master master;
  const fap::PairSet promob = fap::ProMobPairs(ProMobTable);
  db::Table list(&db::Database::Memory(), fap::MemTemplatesTable);
  for (auto _ : state) {
    // Only the making is timed. Closing the list and dropping the tables are paused, so each
    // iteration starts from an empty MEMORY.
    fap::MakeTheoreticalTemplates(master.database, db::Database::Memory(), list, Proteins, promob, nullptr);
    state.PauseTiming();
    list.Close();
    DropMemoryTables();
    state.ResumeTiming();
  }
  state.counters["proteins"] = static_cast<double>(Proteins.size() - 1);
}
// 20,000 proteins, and 5,000 to show how the cost grows with the number of matrices.
BENCHMARK(BM_MakeTheoreticalTemplates)->Arg(20000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResultsToFAP(benchmark::State& state) {
  StartProgram();
  std::mt19937 random(2);
  const size_t proteins = BenchSize(2000, 40), results = BenchSize(50000, 500);
  Proteome(proteins, random);
  for (size_t p = 1; p <= proteins; ++p) {
    TProtein& protein = Proteins[p];
    // Entry 0 is a placeholder, so real peptides start at 1.
    protein.Peptides.assign(1, TPeptide{});
    for (const std::string& piece : Pieces(protein.Sequence)) {
      TPeptide pep;
      pep.sequence = piece;
      pep.mass = MassOf(piece);
      protein.Peptides.push_back(pep);
    }
    // A protein with no qualifying piece still gets one peptide, so the pick below never takes a
    // modulus of zero.
    if (protein.Peptides.size() == 1) protein.Peptides.emplace_back().sequence = "GASPVTK";
  }
  Scans.assign(1, TScan{});
  ScanResults.assign(1, TScanResult{});
  for (size_t r = 1; r <= results; ++r) {
    TScanResult result;
    // ProteinAID is in 1..proteins, and PeptideAID below is in 1..Peptides.size() − 1.
    result.ProteinAID = 1 + static_cast<int>(random() % proteins);
    const TProtein& protein = Proteins[static_cast<size_t>(result.ProteinAID)];
    result.PeptideAID = 1 + static_cast<int>(random() % (protein.Peptides.size() - 1));
    const std::string peptide(protein.Peptides[static_cast<size_t>(result.PeptideAID)].sequence.str());
    // Each result's scan carries its peptide's true mass, and ScanID is that scan's index.
    Scans.push_back(ScanOf(peptide, MassOf(peptide), 150, random));
    result.ScanID = static_cast<int>(Scans.size() - 1);
    // The scores run from 2 to 51.
    result.resultscore = 2 + static_cast<float>(random() % 50);
    ScanResults.push_back(result);
  }
  Master master;
  db::Table list(&db::Database::Memory(), fap::MemTemplatesTable);
  const fap::ProfileInputs in{ScanResults, Proteins, Scans};
  fap::ProfileSettings settings;
  settings.water = ResidueSets[0].water;
  for (auto _ : state) {
    fap::ResultsToFAP(master.database, db::Database::Memory(), list, true, 0, in, settings);
    state.PauseTiming();
    list.Close();
    DropMemoryTables();
    state.ResumeTiming();
  }
  state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_ResultsToFAP)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FapSearch(benchmark::State& state) {
  StartProgram();
  UseTrypsinOnly();
  std::mt19937 random(3);
  const size_t templates = BenchSize(1000, 20), scans = BenchSize(20000, 300);
  Proteome(templates, random);
  Scans.assign(1, TScan{});
  // Scans of peptides of every tenth protein, the rest of random pieces of nothing.
  while (Scans.size() <= scans) {
    // Only proteins 1, 11, 21, … are picked, as 1 + 10k with k below templates / 10. The max keeps
    // the modulus at least 1 when there are fewer than ten templates.
    const std::string& sequence = Proteins[1 + 10 * (random() % std::max<size_t>(1, templates / 10))].Sequence;
    const std::vector<std::string> pieces = Pieces(sequence);
    // A protein with no qualifying piece is skipped, and the loop draws again.
    if (pieces.empty()) continue;
    const std::string& peptide = pieces[random() % pieces.size()];
    // Half the scans get a stray precursor of 500 to 3499.99, unrelated to their peptide.
    const bool stray = random() % 2 == 0;
    Scans.push_back(ScanOf(peptide, stray ? 500 + static_cast<float>(random() % 300000) / 100 : MassOf(peptide), 100, random));
  }
  Master master;
  const fap::PairSet promob = fap::ProMobPairs(ProMobTable);
  db::Table list(&db::Database::Memory(), fap::MemTemplatesTable);
  // Templates are made once, untimed. Only the search runs in the loop.
  fap::MakeTheoreticalTemplates(master.database, db::Database::Memory(), list, Proteins, promob, nullptr);
  fap::TemplateSearchSettings settings;
  // Row 1 is trypsin in the Proteases list set by UseTrypsinOnly.
  settings.search.digest.proteaseRows = {1};
  settings.water = ResidueSets[0].water;
  std::vector<int> records;
  // Every template record, 1..RecordCount, is searched.
  for (int k = 1; k <= list.RecordCount(); ++k) records.push_back(k);
  for (auto _ : state) fap::FapSearch(db::Database::Memory(), list, records, Scans, settings, nullptr);
  state.counters["templates"] = static_cast<double>(templates);
  state.counters["scans"] = static_cast<double>(scans);
  list.Close();
  DropMemoryTables();
}
BENCHMARK(BM_FapSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
