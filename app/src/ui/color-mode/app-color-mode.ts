import type { ColorMode } from '../tokens/color';

let resolver: () => ColorMode = () => 'light';

/** The effective colour mode for code outside screens; "light" until the colour-mode store installs itself. */
export function getAppColorMode(): ColorMode {
  return resolver();
}

export function installColorModeResolver(next: () => ColorMode): void {
  resolver = next;
}
