// The vehicle package's library needs at least one source of its own.
namespace vehicle {
}
