import { palette } from '../tokens/palette';

const BODY: Record<'pink' | 'brown' | 'yellow', [fill: string, shade: string]> = {
  pink: [palette.strawberry[300], palette.strawberry[500]],
  brown: [palette.coffee[300], palette.coffee[500]],
  yellow: [palette.honey[300], palette.honey[600]],
};

/** The little octopus, in one of its three colours. */
export function Mascot({ tone = 'pink', size = 64 }: { tone?: 'pink' | 'brown' | 'yellow'; size?: number }) {
  const [fill, shade] = BODY[tone];
  return (
    <svg width={size} height={size} viewBox="0 0 64 64" aria-hidden>
      <path d="M12 34c0-12 9-22 20-22s20 10 20 22v8H12z" fill={fill} />
      {[14, 22, 30, 38, 46].map((x) => (
        <path key={x} d={`M${x} 40v10a3 3 0 0 0 6 0V40`} fill={fill} stroke={shade} strokeWidth="1" />
      ))}
      <circle cx="25" cy="30" r="3" fill={palette.ink[900]} />
      <circle cx="39" cy="30" r="3" fill={palette.ink[900]} />
      <path d="M28 36q4 3 8 0" stroke={palette.ink[900]} strokeWidth="2" fill="none" strokeLinecap="round" />
    </svg>
  );
}
