export type MarketRegion = 'overseas' | 'cn';
export type AppEnvironment = 'dev' | 'prod';

export interface EnvironmentEntry {
  apiBaseUrl: string;
  wsUrl: string;
}

/** Values fixed at build time; the app passes them in at boot (core reads no bundler settings itself). */
export interface AppBuildConfig {
  version: string;
  buildNumber: string | number;
  marketRegion: MarketRegion;
  /** The build's channel; the desktop build configures none. */
  channel?: string;
  /** API and WebSocket hosts of the build's region, per environment. */
  environments: Record<AppEnvironment, EnvironmentEntry>;
  /** The region's product web site (legal pages, downloads). */
  productWebOrigin: string;
  /** The page whose HTTP 200 says the internet is reachable. */
  reachabilityProbeUrl: string;
  /** In a build for local use only: the loopback stand-in's origin, whose media URLs are allowed. */
  standInOrigin: string | null;
  /** The content host that serves sticker pictures ("/lurq/meme/…"). */
  contentHostOrigin: string;
  /** Our own domains: message links to them (and their subdomains) open without the server's link check. */
  trustedHostSuffixes: readonly string[];
}

const LOCAL_STAND_IN: EnvironmentEntry = { apiBaseUrl: 'http://127.0.0.1:8787', wsUrl: 'ws://127.0.0.1:8787/ws' };

let config: AppBuildConfig = {
  version: '1.11.1',
  buildNumber: '10110110',
  marketRegion: 'overseas',
  environments: { prod: LOCAL_STAND_IN, dev: LOCAL_STAND_IN },
  productWebOrigin: 'https://lurq.app',
  reachabilityProbeUrl: 'http://127.0.0.1:8787/probe/connectivity',
  standInOrigin: null,
  contentHostOrigin: 'https://cdn.lurq.app',
  trustedHostSuffixes: [],
};

/** Call once at boot, before the service objects are built. */
export function configureAppBuild(next: Partial<AppBuildConfig>): void {
  config = { ...config, ...next, environments: { ...config.environments, ...next.environments } };
}

export function getAppBuildConfig(): Readonly<AppBuildConfig> {
  return config;
}

/** "overseas" only when the configured region says exactly that. */
export function getMarketRegion(): MarketRegion {
  return config.marketRegion === 'overseas' ? 'overseas' : 'cn';
}

export const isOverseas = (): boolean => getMarketRegion() === 'overseas';
export const isCn = (): boolean => getMarketRegion() === 'cn';
export const getDefaultLoginAreaCode = (): string => (isOverseas() ? '1' : '86');
