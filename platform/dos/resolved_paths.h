// DOS paths a parent has resolved already, handed to the programs it starts. Resolving a DOS
// path reads every folder on its way whose names are spelled otherwise; the shell keeps those
// readings, a program it starts for one archive has none, and an uploads folder of thousands
// of names would be read again for every archive.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dos {

// The environment variable that carries them to the child.
inline constexpr char kResolvedPathsVar[] = "ZORVAN_RESOLVED";

// DOS path and the host path it resolved to.
using ResolvedPaths = std::vector<std::pair<std::string, std::string>>;

// The variable's value for `paths`; a pair whose texts could not be told apart from the
// separators is left out.
std::string EncodeResolvedPaths(const ResolvedPaths& paths);

// The host path the parent resolved `dos_path` to, written exactly so, when the variable
// holds one that is still there and whose DOS form is `dos_path` without regard to case: a
// path handed in for another never counts. False otherwise: resolve it as usual.
bool ResolvedByParent(const std::string& dos_path, std::string* host);

}  // namespace dos
