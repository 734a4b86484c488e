import { openExternalUrl } from '../../ui/shell/shell-facilities';
import { MARKET_REGION, PRODUCT_WEB_ORIGIN } from '../edition';

export type LegalKind = 'terms' | 'privacy' | 'shellTerms' | 'shellFaq' | 'crossRegionStatement';

const LEGAL_PATHS: Record<'overseas' | 'cn', Partial<Record<LegalKind, string>>> = {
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

export function getLegalUrl(
  kind: LegalKind,
  region: 'overseas' | 'cn' = MARKET_REGION,
  origin = PRODUCT_WEB_ORIGIN,
): string | null {
  const path = LEGAL_PATHS[region][kind];
  return path ? `${origin}${path}` : null;
}

export function getCrossRegionStatementUrl(version: string, region: 'overseas' | 'cn' = MARKET_REGION): string | null {
  const folder = getLegalUrl('crossRegionStatement', region);
  return folder ? `${folder}${encodeURIComponent(version)}.html` : null;
}

/** Opens a legal page in the system browser (a new tab in a plain browser); failures are ignored. */
export function openLegalUrl(kind: LegalKind): void {
  const url = getLegalUrl(kind);
  if (url) openExternalUrl(url);
}
