import { palette } from '../tokens/palette';

/** The in-app currency: a scallop shell, drawn by us. */
export function ShellIcon({ size = 16 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden>
      <path
        d="M12 3C7 3 3 7 3 11.5c0 3.6 3 7.4 9 9.5 6-2.1 9-5.9 9-9.5C21 7 17 3 12 3z"
        fill={palette.honey[500]}
        stroke={palette.honey[700]}
        strokeWidth="1.5"
      />
      <path
        d="M12 20V8M8.5 18.5 10 9.5M15.5 18.5 14 9.5M5.5 15.5 8 10.5M18.5 15.5 16 10.5"
        stroke={palette.honey[700]}
        strokeWidth="1.2"
        strokeLinecap="round"
      />
    </svg>
  );
}
