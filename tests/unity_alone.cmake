# Test binaries compile their files in unity batches. A test file whose file-local names (a
# helper, fixture, constant, or a using-directive) could meet another file's keeps them in a
# namespace named for the file, so that in one batch the two neither clash nor, worse, one
# file's helper quietly overloads the other's. The files listed here compile on their own: they
# define a shared fixture's members, which must stay in the fixture's own namespace, or the
# binary's test listener.
set(KOLT_UNITY_ALONE
  unit/common/persistence/list_loads.cpp
  unit/exclude/exc/exc_fixture.cpp
  unit/exclude/status/full_model_fixture.cpp
  unit/ui64/support/fresh_environment.cpp
)
