import { getAppBuildConfig, getMarketRegion, type MarketRegion } from '../env/app-config.ts';
import type { ShellFacilities } from '../shell/shell-facilities.ts';

export type LegalKind = 'terms' | 'privacy' | 'shellTerms' | 'shellFaq' | 'crossRegionStatement';

const LEGAL_PATHS: Record<MarketRegion, Partial<Record<LegalKind, string>>> = {
  overseas: {
    terms: '/terms.html',
    privacy: '/privacy.html',
    shellTerms: '/shell-terms.html',
    shellFaq: '/shell-faq.html',
  },
  cn: {
    terms: '/terms.html',
    privacy: '/privacy.html',
    shellTerms: '/shell-terms.html',
    shellFaq: '/shell-faq.html',
    crossRegionStatement: '/statements/',
  },
};

/** The page on the region's product web host, or null when the region has none. */
export function getLegalUrl(
  kind: LegalKind,
  region: MarketRegion = getMarketRegion(),
  origin = getAppBuildConfig().productWebOrigin,
): string | null {
  const path = LEGAL_PATHS[region][kind];
  return path ? `${origin}${path}` : null;
}

export function getCrossRegionStatementUrl(version: string, region: MarketRegion = getMarketRegion()): string | null {
  const folder = getLegalUrl('crossRegionStatement', region);
  return folder ? `${folder}${encodeURIComponent(version)}.html` : null;
}

/** Opens a legal page in the system browser (a new tab in a plain browser); failures are ignored. */
export function openLegalUrl(shell: Pick<ShellFacilities, 'openExternalUrl'>, kind: LegalKind): void {
  const url = getLegalUrl(kind);
  if (url) shell.openExternalUrl(url);
}
