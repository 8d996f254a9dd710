// The game library needs at least one source of its own.
namespace game {
}
