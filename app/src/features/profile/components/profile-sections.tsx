import { useProfileSections } from '../../../app/feature-api/app-services';

/** What other features show below a profile's identity block (posts, the island game collection), in order. */
export function ProfileSections({ userNo, own }: { userNo: string; own: boolean }) {
  const sections = useProfileSections();
  return (
    <>
      {sections.map(({ id, Component }) => (
        <section key={id} data-section={id}>
          <Component userNo={userNo} own={own} />
        </section>
      ))}
    </>
  );
}
