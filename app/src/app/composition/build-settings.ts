/** The build's settings; the only place the web app reads `VITE_…` values. */
export interface BuildSettings {
  apiBaseUrl: string;
  wsUrl: string;
  /** The page whose HTTP 200 says the internet is reachable. */
  reachabilityProbeUrl: string;
  productWebOrigin: string;
  buildNumber: string;
  /** A build for local use (scripts/run, tests, benchmarks): the loopback stand-in is allowed. */
  localBuild: boolean;
  /** Our own domains, whose message links open without a link check; none unless the build names them. */
  trustedHostSuffixes: string[];
}

export interface BuildEnv {
  VITE_LURQ_API_URL?: string;
  VITE_LURQ_WS_URL?: string;
  VITE_LURQ_PROBE_URL?: string;
  VITE_LURQ_WEB_ORIGIN?: string;
  VITE_LURQ_BUILD_NUMBER?: string;
  VITE_LURQ_LOCAL_BUILD?: string;
  /** Comma-separated host suffixes, e.g. "lurq.app,lurq.com". */
  VITE_LURQ_TRUSTED_HOST_SUFFIXES?: string;
}

// What a local build talks to unless told otherwise: the stand-in that scripts/run starts.
const LOCAL_DEFAULTS = {
  apiBaseUrl: 'http://127.0.0.1:8787',
  wsUrl: 'ws://127.0.0.1:8787/ws',
  reachabilityProbeUrl: 'http://127.0.0.1:8787/probe/connectivity',
};

const isLoopback = (url: URL) => ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname);

function checkedUrl(name: string, value: string | undefined, secure: string, plain: string, local: boolean): string {
  if (!value) throw new Error(`${name} is not set`);
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw new Error(`${name} is not a URL: ${value}`);
  }
  if (url.protocol === secure) return value.replace(/\/+$/, '');
  if (local && url.protocol === plain && isLoopback(url)) return value.replace(/\/+$/, '');
  throw new Error(
    local
      ? `${name} must be ${secure}// or a loopback ${plain}// address: ${value}`
      : `${name} must be ${secure}// in a build for distribution: ${value}`,
  );
}

/**
 * Reads and checks the settings. A build for distribution refuses anything but https and wss hosts; a local
 * build defaults to the loopback stand-in.
 */
export function readBuildSettings(env: BuildEnv): BuildSettings {
  const localBuild = env.VITE_LURQ_LOCAL_BUILD === '1';
  const pick = (value: string | undefined, local: string) => value || (localBuild ? local : undefined);
  return {
    apiBaseUrl: checkedUrl(
      'VITE_LURQ_API_URL',
      pick(env.VITE_LURQ_API_URL, LOCAL_DEFAULTS.apiBaseUrl),
      'https:',
      'http:',
      localBuild,
    ),
    wsUrl: checkedUrl('VITE_LURQ_WS_URL', pick(env.VITE_LURQ_WS_URL, LOCAL_DEFAULTS.wsUrl), 'wss:', 'ws:', localBuild),
    reachabilityProbeUrl: checkedUrl(
      'VITE_LURQ_PROBE_URL',
      pick(env.VITE_LURQ_PROBE_URL, LOCAL_DEFAULTS.reachabilityProbeUrl),
      'https:',
      'http:',
      localBuild,
    ),
    productWebOrigin: checkedUrl(
      'VITE_LURQ_WEB_ORIGIN',
      env.VITE_LURQ_WEB_ORIGIN || 'https://lurq.app',
      'https:',
      'http:',
      false,
    ),
    buildNumber: env.VITE_LURQ_BUILD_NUMBER || '10110110',
    localBuild,
    trustedHostSuffixes: (env.VITE_LURQ_TRUSTED_HOST_SUFFIXES ?? '')
      .split(',')
      .map((suffix) => suffix.trim().toLowerCase())
      .filter((suffix) => suffix !== ''),
  };
}
