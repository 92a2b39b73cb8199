// The LAN service's fixed ports; the native service binds the same numbers
// (src/lan/lan_config.hpp).
export const LAN_HTTP_PORT = 17422;
export const LAN_DISCOVERY_PORT = 17421;
